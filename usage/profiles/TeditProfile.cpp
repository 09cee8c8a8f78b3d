/*
 * Edits the filters of one stored profile: on first show it reads each visible filter page back
 * from the host, and on Update it builds a list of delete and insert statements and runs them as
 * one unit of work. The constructor hides the pages that the profile type or OS level does not
 * offer. FormActivate fills the FilterPages widget through values, readList and readAddresses, and
 * UpdateProfile takes what the pages hold through FilterPages::entered. Type "A" takes the
 * system-wide path and any other type takes the filtered-jobs path, both when reading and when
 * writing. profileId must be set before the dialog is shown, as every query uses it.
 */
#include "usage/profiles/TeditProfile.h"

#include "hostaccess/TBsResults.h"
#include "hostaccess/TGenId.h"
#include "hostaccess/UnitOfWork.h"
#include "platform/Application.h"
#include "platform/Dialogs.h"
#include "usage/profiles/FilterPages.h"
#include "hostaccess/HostQuery.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

using Page = FilterRules::Page;


// The system-wide table of each job filter page, read back beside the filter rows.
struct SystemWideKind
{
    Page page;
    const char *kind;
    const char *column;
    const char *table;
};

// Each row ties a job filter page to the FILTERNAME its filtered-jobs rows carry, the column its
// value is read as, and the system-wide table holding the same values; FormActivate reads and
// updateSystemWide rewrites the pages in this order.
const SystemWideKind systemWideKinds[] = {
    {Page::CurrentUser, "JOBPROFILE", "CURUSER", "YKCURUSER"},
    {Page::IpAddress, "JOBIP", "IP", "YKIPADDRSS"},
    {Page::JobUser, "JOBUSER", "JOBUSER", "YKJOBUSER"},
    {Page::JobName, "JOBNAME", "JOBNAME", "YKJOBNAME"},
};

} // namespace

TeditProfile::TeditProfile(ToolContext context, const QString &type, QWidget *parent)
    : QDialog(parent)
    , profileType(type)
    , m_context(std::move(context))
{
    setObjectName(QStringLiteral("TeditProfile"));
    setWindowTitle(QStringLiteral("Edit Profile"));
    const FilterPages::Frame frame = FilterPages::addFrame(this);
    NewProfPage = frame.pages;
    // The lambda is asked each time FilterPages needs it, so it follows profileType as it stands
    // then: "A" for a system-wide profile, "J" otherwise.
    filters = new FilterPages(NewProfPage, m_context, [this] { return systemWide() ? QStringLiteral("A")
                                                                                       : QStringLiteral("J"); });
    auto *update = new QPushButton(QStringLiteral("&Update"), this);
    update->setObjectName(QStringLiteral("UpdateBtn"));
    update->setDefault(true);
    auto *cancel = new QPushButton(QStringLiteral("&Cancel"), this);
    cancel->setObjectName(QStringLiteral("CancelBtn"));
    frame.buttons->addWidget(update);
    frame.buttons->addWidget(cancel);
    connect(update, &QPushButton::clicked, this, &TeditProfile::UpdateProfile);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    if (systemWide()) {
        // as400Version and genericLevel are compared as strings; below that level a system-wide
        // profile loses all four job pages, so FormActivate reads none of them and
        // updateSystemWide writes none.
        if (m_context.as400Version < FilterRules::genericLevel) {
            for (Page page : {Page::CurrentUser, Page::IpAddress, Page::JobUser, Page::JobName})
                filters->setShown(filters->tab(page), false);
        }
        // Subsystem and group profile filters belong only to filtered-jobs profiles, so a
        // system-wide profile never shows these two pages, whatever its level.
        filters->setShown(filters->SubsystemTab, false);
        filters->setShown(filters->tab(Page::GroupProfile), false);
    }
    resize(620, 440);
}

void TeditProfile::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // FormActivate is queued rather than called, so the host reads start once the dialog is on
    // screen; m_activated makes later shows skip it.
    if (!m_activated)
        QMetaObject::invokeMethod(this, &TeditProfile::FormActivate, Qt::QueuedConnection);
}

QString TeditProfile::filterJoin(const QString &kind) const
{
    const QString library = m_context.dataLibrary;
    // For kind JOBGROUP, library LIB and profileId 12 this yields the FROM and WHERE part ending
    // in C.FILTERNAME = 'JOBGROUP' AND a.dbid = 12; callers put their own SELECT list in front.
    return QStringLiteral("FROM %1/YKDBPROF a,%1/YKFILTPROF b, %1/YKFILTER c WHERE a.dbid = b.dbprofid AND "
                          "b.filterid = c.filterid AND C.FILTERNAME = '%2' AND a.dbid = %3")
        .arg(library, kind)
        .arg(profileId);
}

QStringList TeditProfile::values(const QString &sql)
{
    const auto rows = HostQuery::select(m_context.connection, sql);
    // m_readFailed only ever goes from false to true, so one failed query among the many that
    // FormActivate runs is enough to abandon the dialog.
    m_readFailed = m_readFailed || rows->callFailed();
    QStringList found;
    // Only the first column is read, whatever the SELECT names; a result with no columns gives an
    // empty list.
    for (int row = 0; row < rows->rowCount() && !rows->ColList.empty(); ++row)
        found << rows->value(*rows->ColList.front(), row);
    return found;
}

void TeditProfile::readList(int pageIndex, const QString &sql, bool fillSelectList)
{
    const auto page = Page(pageIndex);
    for (const QString &value : values(sql))
        filters->addFinalEntry(page, value);
    if (fillSelectList)
        filters->PopulateListViewWithItems(page);
}

void TeditProfile::readAddresses()
{
    // The first half reads the filtered-jobs IP rows with their comparison code, the second the
    // system-wide addresses marked with -1, so one loop serves both profile types.
    const auto rows = HostQuery::select(
        m_context.connection,
        QStringLiteral("SELECT C.FILTERVAL as IP,C.FILTERCOMP ") + filterJoin(QStringLiteral("JOBIP"))
            + QStringLiteral(" UNION ALL ")
            + QStringLiteral("SELECT IP,INTEGER(-1) AS FILTERCOMP FROM %1/YKIPADDRSS WHERE DBPROFID = %2")
                  .arg(m_context.dataLibrary)
                  .arg(profileId));
    m_readFailed = m_readFailed || rows->callFailed();
    for (int row = 0; row < rows->rowCount(); ++row) {
        const QString comparison = rows->GetValue(QStringLiteral("FILTERCOMP"), row);
        const QString value = rows->GetValue(QStringLiteral("IP"), row);
        // Comparison 7 stores a range as two values joined by a comma; "a,b" is split at the first
        // comma into the bounds a and b.
        const bool range = comparison == QLatin1String("7");
        QStringList bounds = range ? QStringList{value.section(u',', 0, 0), value.section(u',', 1)} : QStringList{value};
        // Filter rows hold addresses in the form that inetNtoa turns back into text; the
        // system-wide rows, marked -1, are taken as they are.
        if (comparison != QLatin1String("-1")) {
            for (QString &bound : bounds)
                bound = FilterRules::inetNtoa(bound);
        }
        if (range)
            filters->IpAddressRange->setChecked(true);
        for (const QString &bound : std::as_const(bounds)) {
            if (!bound.isEmpty())
                filters->addFinalEntry(Page::IpAddress, bound);
        }
        // Only one range is shown: once a range row is loaded, later rows are not read.
        if (range)
            break;
    }
    filters->PopulateListViewWithItems(Page::IpAddress);
}

void TeditProfile::readFilesAndThreshold()
{
    // The availability checks decide whether each tab is shown, so they must run before the
    // isShown tests; a hidden tab's stored value is not read and, through rewrite, not written
    // either.
    filters->CheckFileFilterAvailability();
    if (filters->isShown(filters->FileFilterTab)) {
        const QStringList stored = values(QStringLiteral("SELECT FILEFILTER FROM YKFILTFILE WHERE DBPROFID = %1").arg(profileId));
        // Only the first stored row is used, split into entries by FilterRules according to the OS
        // version.
        if (!stored.isEmpty())
            filters->setFileEntries(FilterRules::fileFilterEntries(stored.first(), m_context.as400Version));
    }
    filters->CheckTimeThresholdAvailability();
    if (filters->isShown(filters->TimeThresholdTab)) {
        const QStringList stored = values(QStringLiteral("SELECT THRESHOLD FROM YKTHRESHLD WHERE DBPROFID = %1").arg(profileId));
        if (!stored.isEmpty())
            filters->TimeThresholdEditBox->setText(stored.first());
    }
}

void TeditProfile::FormActivate()
{
    if (m_activated)
        return;
    m_activated = true;
    const Application::BusyCursor busy;
    if (!systemWide()) {
        NewProfPage->setCurrentIndex(0);
        // The list is cleared before refilling so that it holds only this profile's subsystems;
        // each entry is FILTERVAL, the first column of the SELECT.
        filters->SubsystemList->clear();
        for (const QString &value :
             values(QStringLiteral("SELECT C.FILTERVAL, C.FILTERNAME, C.FILTERCAT, C.FILTERTYPE, C.FILTERLEN,C.FILTERCOMP, "
                                   "C.filterid ")
                    + filterJoin(QStringLiteral("JOBSUBSYS"))))
            filters->SubsystemList->addItem(value);
        if (filters->isShown(filters->tab(Page::GroupProfile)))
            readList(int(Page::GroupProfile),
                     QStringLiteral("SELECT C.FILTERVAL as GRPPROFILE ") + filterJoin(QStringLiteral("JOBGROUP")), true);
    }
    for (const SystemWideKind &kind : systemWideKinds) {
        QWidget *page = filters->tab(kind.page);
        // For a system-wide profile the availability check may hide the page, which is why isShown
        // is tested again before reading.
        if (systemWide() && filters->isShown(page))
            filters->CheckFilterAvailability(kind.page, profileType);
        if (!filters->isShown(page))
            continue;
        if (kind.page == Page::IpAddress) {
            readAddresses();
            continue;
        }
        // The union returns the profile's filter rows and its rows in the kind's own table
        // together, with both halves naming the value column the same way; only the job name page
        // is not pushed into its select list here.
        readList(int(kind.page),
                 QStringLiteral("SELECT C.FILTERVAL as %1 ").arg(QLatin1String(kind.column))
                     + filterJoin(QLatin1String(kind.kind)) + QStringLiteral(" UNION ALL ")
                     + QStringLiteral("SELECT %1 FROM %2/%3 WHERE DBPROFID = %4")
                           .arg(QLatin1String(kind.column), m_context.dataLibrary, QLatin1String(kind.table))
                           .arg(profileId),
                 kind.page != Page::JobName);
    }
    // The QSQSRVR choice is offered only to a filtered-jobs profile that has job names; a missing
    // row leaves value(0) empty, which reads as unchecked.
    if (!systemWide() && filters->JobNameList->count() > 0) {
        filters->QSQSRVRpanel->show();
        filters->QSQSRVRcheckbox->setChecked(
            values(QStringLiteral("SELECT QSQSRVR FROM YKDBPROF WHERE DBID = %1").arg(profileId)).value(0)
            == QLatin1String("Y"));
    }
    readFilesAndThreshold();
    // An update writes every page over what is stored, also what could not be read.
    if (m_readFailed) {
        hide();
        Dialogs::showMessage(
            QStringLiteral("The profile's filters could not be read from the host.  The profile is left as it is."));
        reject();
        return;
    }
    // Finds the first visible tab so the dialog does not open on a hidden page; first stays -1
    // when no tab is visible.
    int first = -1;
    for (int i = 0; i < NewProfPage->count() && first < 0; ++i) {
        if (NewProfPage->isTabVisible(i))
            first = i;
    }
    // A system-wide profile with nothing to edit is rejected; the message appears only below
    // V05R02M00 by string comparison, otherwise the dialog closes silently.
    if (systemWide() && first < 0) {
        if (m_context.as400Version < QLatin1String("V05R02M00")) {
            hide();
            Dialogs::showMessage(QStringLiteral("\"System wide\" filters are not available on ") + m_context.as400Version
                                 + QStringLiteral(" release of the iSeries server operating system.  When you upgrade "
                                                  "your OS this option will be automatically enabled."));
        }
        reject();
        return;
    }
    // qMax falls back to tab 0 for a filtered-jobs profile with no visible tab.
    NewProfPage->setCurrentIndex(qMax(first, 0));
}

bool TeditProfile::updateFilteredJobs(QStringList *statements)
{
    const auto stored = HostQuery::select(
        m_context.connection,
        QStringLiteral(
            "SELECT C.FILTERNAME, C.FILTERCAT, C.FILTERTYPE, C.FILTERLEN,C.FILTERCOMP, C.FILTERVAL, C.filterid "
            "FROM %1/YKDBPROF a,%1/YKFILTPROF b, %1/YKFILTER c WHERE a.dbid = b.dbprofid AND b.filterid = "
            "c.filterid AND a.dbid = %2")
            .arg(m_context.dataLibrary)
            .arg(profileId));
    // Without the stored filter id a new one would be linked beside it.
    if (stored->callFailed())
        return false;
    // Only the first stored row's FILTERID is taken; no rows gives -1, and a new id is drawn from
    // the generator.
    qint64 filterId = stored->rowCount() > 0 ? stored->GetValue(QStringLiteral("FILTERID"), 0).toLongLong() : -1;
    const bool isNew = filterId < 0;
    if (isNew) {
        TGenId generator(m_context.connection);
        filterId = generator.GetId();
        // A negative generated id ends the update before any statement is run.
        if (filterId < 0)
            return false;
    }
    *statements << QStringLiteral("DELETE FROM %1/YKFILTER WHERE FILTERID =%2").arg(m_context.dataLibrary).arg(filterId);
    const QStringList rows = filters->entered().filterRowStatements(filterId);
    *statements << rows << FilterRules::qsqsrvrStatement(profileId, filters->QSQSRVRcheckbox->isChecked());
    // The link row is added only for a new id that gets rows, and removed only for an existing id
    // that gets none, so a profile left without filters keeps no link to an empty filter id.
    if (isNew && !rows.isEmpty())
        *statements << QStringLiteral("INSERT INTO YKFILTPROF (DBPROFID, FILTERID) VALUES(%1, %2)")
                           .arg(profileId)
                           .arg(filterId);
    if (!isNew && rows.isEmpty())
        *statements << QStringLiteral("DELETE FROM YKFILTPROF WHERE DBPROFID = %1 AND FILTERID = %2")
                           .arg(profileId)
                           .arg(filterId);
    return true;
}

void TeditProfile::updateSystemWide(QStringList *statements) const
{
    // Below genericLevel the four pages were hidden in the constructor, so nothing is written for
    // them.
    if (m_context.as400Version < FilterRules::genericLevel)
        return;
    for (const SystemWideKind &kind : systemWideKinds) {
        // A hidden page keeps its stored rows, as in rewrite.
        if (!filters->isShown(filters->tab(kind.page)))
            continue;
        *statements << QStringLiteral("DELETE FROM %1 WHERE DBPROFID = %2").arg(QLatin1String(kind.table)).arg(profileId)
                    << filters->entered().globalFilterStatements(kind.page, profileId);
    }
}

// A page a gate hid keeps what is stored: the user could neither see nor change it.
void TeditProfile::rewrite(const QString &table, const QString &insert, QWidget *page, QStringList *statements) const
{
    if (!filters->isShown(page))
        return;
    *statements << QStringLiteral("DELETE FROM %1 WHERE DBPROFID = %2").arg(table).arg(profileId);
    if (!insert.isEmpty())
        *statements << insert;
}

void TeditProfile::UpdateProfile()
{
    // A threshold that fails the check keeps the dialog open, with nothing sent.
    if (!filters->thresholdEntered())
        return;
    const Application::BusyCursor busy;
    QStringList statements;
    // A system-wide profile rewrites the per-kind tables; otherwise the filter rows are written,
    // and a failure to read or make the filter id leaves the dialog open with nothing sent.
    if (systemWide())
        updateSystemWide(&statements);
    else if (!updateFilteredJobs(&statements))
        return;
    // entered is taken once for both rewrites; the dialog is accepted only when there was nothing
    // to write or the unit of work committed, and otherwise it stays open for another try.
    const FilterRules::Entered entered = filters->entered();
    rewrite(QStringLiteral("YKFILTFILE"), entered.fileFilterInsert(profileId), filters->FileFilterTab, &statements);
    rewrite(QStringLiteral("YKTHRESHLD"), entered.thresholdInsert(profileId), filters->TimeThresholdTab, &statements);
    // Every row is deleted before it is written again: a row the host refuses must
    // not leave the profile without the filters it had.
    if (statements.isEmpty()
        || UnitOfWork::run(m_context.connection, statements, {.stopAtFailure = true, .showErrors = true}).committed)
        accept();
}
