/*
 * Runs one report into this window's preview. ActivateReport finds the report's title and file in
 * a catalogue, checks the file name and any table override, loads the definition, and keeps the
 * definition and sign-on in members. runReport then runs the query from those members on a worker
 * thread and hands the finished document to the preview. The preview's refresh calls runReport
 * again with the same stored members. For the security detail report, two data source values are
 * changed for the run and put back when ActivateReport returns.
 */
#include "clientshell/TReportChild.h"

#include "platform/FamilyKey.h"
#include "clientshell/TReportLoadForm.h"
#include "platform/ModalWait.h"
#include "hostaccess/TBsComm.h"
#include "platform/Dialogs.h"
#include "platform/OdbcSources.h"
#include "platform/Registry.h"
#include "platform/report/ReportDocument.h"
#include "platform/report/ReportPreview.h"

#include <QLabel>
#include <QRegularExpression>
#include <QThread>
#include <QVBoxLayout>

#include <memory>
#include <optional>

namespace {

using Scope = OdbcSources::Scope;

// Registry path of the analysis catalogue; each report is a subkey named after the report.
const QString analysisReports = QStringLiteral("\\SOFTWARE\\Quillantrex\\Analysis\\Reports");

// Host object names: 1 to 10 of A-Z, 0-9, #, @, $, _, not starting with a digit or _;
// a table may be qualified by its library with "/" or ".".
bool isTableName(const QString &text)
{
    // For example "LIB/TABLE" and "A.B" match, while "1ABC", "_X" and an 11-character name do not.
    static const QRegularExpression name(
        QStringLiteral("^[A-Za-z#@$][A-Za-z0-9#@$_]{0,9}([/.][A-Za-z#@$][A-Za-z0-9#@$_]{0,9})?$"));
    return name.match(text).hasMatch();
}

// The values the report changes, put back as they were after the run; the rest of the
// data source (a password another program saved in it, say) is left as it is.
class OdbcValuesGuard
{
public:
    // Records, per key, either its current text or that the key was absent, before any of them is
    // changed.
    OdbcValuesGuard(const QString &dataSource, const QStringList &keys)
        : m_dataSource(dataSource)
    {
        for (const QString &key : keys)
            m_saved.append({key, OdbcSources::hasValue(Scope::User, dataSource, key)
                                     ? std::optional(OdbcSources::value(Scope::User, dataSource, key))
                                     : std::nullopt});
    }
    // Absent keys are removed again and changed ones rewritten; a value that already matches is
    // not written.
    ~OdbcValuesGuard()
    {
        for (const auto &[key, text] : m_saved) {
            if (!text)
                OdbcSources::removeValue(Scope::User, m_dataSource, key);
            else if (OdbcSources::value(Scope::User, m_dataSource, key) != *text)
                OdbcSources::writeValue(Scope::User, m_dataSource, key, *text);
        }
    }

private:
    QString m_dataSource;
    QList<std::pair<QString, std::optional<QString>>> m_saved;
};

const QString noDataSource =
    QStringLiteral("You must setup an ODBC data source first. Click on TOOLS->Options.");

} // namespace

TReportChild::TReportChild(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("ReportChild"));
    setWindowTitle(QStringLiteral("Report"));
    setAttribute(Qt::WA_DeleteOnClose);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_preview = new ReportPreview(this);
    m_preview->setObjectName(QStringLiteral("ReportScript"));
    // A refresh re-runs the stored definition and sign-on; a failure is shown in a box because
    // nothing else reports it.
    m_preview->onRefresh = [this] {
        if (runReport() == Outcome::Failed)
            Dialogs::messageDlg(m_error, Dialogs::Icon::Error, Dialogs::Ok);
    };
    layout->addWidget(m_preview);
    // A landscape page across at full size; the frame keeps it inside.
    resize(1180, 760);
}

TReportChild::~TReportChild() = default;

QString TReportChild::securityDetailReport()
{
    return QStringLiteral("Security Operation Detail by User");
}

TReportChild::Entry TReportChild::lookUp(const Request &request)
{
    Registry key;
    if (request.source == Source::Analysis) {
        // Analysis entries use the report name itself as the title and read the file from the
        // "Crystal" value.
        key.openKey(analysisReports + u'\\' + request.name, true);
        return {request.name, key.readString(QStringLiteral("Crystal"))};
    }
    // A catalogue without groups (Reports\<root>\<name>) leaves the group empty.
    QStringList parts{QStringLiteral("Reports"), request.root, request.group, request.name};
    // Drops empty parts so the join has no empty segments: root "Sys", group "", name "Top" gives
    // Reports\Sys\Top.
    parts.removeAll(QString());
    const QString path = request.group.isEmpty() && request.root.isEmpty()
                             ? FamilyKey::sub(QStringLiteral("Views\\") + request.name)
                             : FamilyKey::sub(parts.join(u'\\'));
    key.openKey(path, true);
    return {key.readString(QStringLiteral("NAME")), key.readString(QStringLiteral("REPORT"))};
}

QString TReportChild::tableFor(const Request &request)
{
    const qsizetype slash = request.table.indexOf(u'/');
    // Analysis reports drop the library qualifier: "LIB/T" becomes "T". Catalogue reports keep the
    // table as given.
    if (request.source == Source::Analysis && slash >= 0)
        return request.table.mid(slash + 1);
    return request.table;
}

TReportChild::Outcome TReportChild::ActivateReport(const Request &request)
{
    m_error.clear();
    // Emplaced only for the security report; it is destroyed when this method returns, which
    // restores the two values after the run.
    std::optional<OdbcValuesGuard> restore;
    if (request.name == securityDetailReport()) {
        if (!OdbcSources::dataSourceExists(Scope::User, request.dataSource)) {
            Dialogs::showMessage(noDataSource);
            return Outcome::Stopped;
        }
        const QString allowProcCalls = QStringLiteral("AllowProcCalls");
        const QString extendedDynamic = QStringLiteral("ExtendedDynamic");
        restore.emplace(request.dataSource, QStringList{allowProcCalls, extendedDynamic});
        if (OdbcSources::value(Scope::User, request.dataSource, allowProcCalls) != QLatin1String("1"))
            OdbcSources::writeValue(Scope::User, request.dataSource, allowProcCalls, QStringLiteral("1"));
        // A missing ExtendedDynamic counts as "1", so it is written as "0" unless it is already
        // "0".
        if (OdbcSources::value(Scope::User, request.dataSource, extendedDynamic, QStringLiteral("1")) != QLatin1String("0"))
            OdbcSources::writeValue(Scope::User, request.dataSource, extendedDynamic, QStringLiteral("0"));
    }

    const Entry entry = lookUp(request);
    Registry family;
    family.openKeyReadOnly(FamilyKey::path());
    // Plain concatenation, so ReportPath must end with its own separator.
    const QString file = family.readString(QStringLiteral("ReportPath")) + entry.file;
    setWindowTitle(entry.title);

    // The frame this window lives in takes no input while the report loads.
    QWidget *main = window() != this ? window() : nullptr;
    if (main)
        main->setEnabled(false);
    // A local object: the loading window goes away when this method returns, whatever the outcome.
    TReportLoadForm loading;
    loading.ReportName->setText(entry.title);
    loading.show();
    loading.setStatus(QStringLiteral("Loading report engine.  Please wait."));

    // Nothing reaches the data source until the report's definition and table are sound.
    Outcome outcome = Outcome::Refused;
    const QString table = tableFor(request);
    if (entry.file.isEmpty()) {
        m_error = QStringLiteral("No report file is registered for %1.").arg(request.name);
    } else if (!table.isEmpty() && !isTableName(table)) {
        m_error = QStringLiteral("%1 is not a valid table name.").arg(table);
    } else if (ReportDefinition::load(file, &m_definition, &m_error)) {
        if (!table.isEmpty())
            m_definition.table = table;
        const TBsComm *connection = request.connection;
        m_logOn = {request.dataSource, connection ? connection->UserId() : QString(),
                   connection ? connection->Password() : QString()};
        loading.setStatus(QStringLiteral("Retrieving data and formatting report.  Please wait."));
        outcome = runReport();
    }
    if (main)
        main->setEnabled(true);
    return outcome;
}

TReportChild::Outcome TReportChild::runReport()
{
    QString error;
    std::shared_ptr<ReportDocument> document;
    // Copies, so the worker thread reads nothing from the members while it runs.
    const ReportDefinition definition = m_definition;
    const ReportQuery::LogOn logOn = m_logOn;
    // Without a sort the limit may stop the reading; with one every row is needed.
    const int readLimit =
        definition.sort.isEmpty() && definition.groupColumn.isEmpty() ? definition.limit : 0;
    const std::unique_ptr<QThread> worker(QThread::create([&] {
        ReportData data;
        error = ReportQuery::run(logOn, definition.statement(), readLimit, &data);
        if (error.isEmpty())
            document = std::make_shared<ReportDocument>(definition, data);
        // A query that runs but lacks a column the definition names is still reported as a
        // failure.
        if (document && !document->missingColumns().isEmpty()) {
            error = QStringLiteral("The report's query returned no column %1.")
                        .arg(document->missingColumns().join(QStringLiteral(", ")));
        }
    }));
    // The lambda writes error and document by reference; both are read only after this returns.
    ModalWait::run(*worker);
    if (!error.isEmpty()) {
        m_error = error;
        return Outcome::Failed;
    }
    // The preview is replaced only on success; after a failure it keeps the previous document.
    m_preview->setDocument(std::move(document));
    return Outcome::Shown;
}
