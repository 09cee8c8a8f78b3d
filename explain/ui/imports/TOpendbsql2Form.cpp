/*
 * Dialog that imports SQL statements from a database profile on the host. The constructor builds
 * six tabs of filters, the last one hidden, and lists the profiles from
 * ProfileImport::profileSelect into ProfList, keeping each DBID in the item's user data. It then
 * restores the saved settings. The job, program and file boxes fill from host selects only when
 * dropped down, and a box whose list depends on another box's text is cleared when that text
 * changes. Import checks the count and the profile, saves the settings, drops earlier views,
 * creates new ones from choice(), takes SourceSql and accepts.
 */
#include "explain/ui/imports/TOpendbsql2Form.h"

#include "explain/ui/imports/HostImports.h"
#include "explain/ui/imports/LazyComboBox.h"
#include "hostaccess/HostQuery.h"
#include "hostaccess/TBsResults.h"
#include "hostaccess/TRunSql.h"
#include "platform/Application.h"
#include "platform/Dialogs.h"
#include "platform/FamilyKey.h"
#include "platform/Registry.h"
#include "platform/NamedWidget.h"
#include "platform/WidgetGroup.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Every filter box starts with the text *ALL, which is also the first item fill adds to any list.
LazyComboBox *list(const QString &name, QWidget *parent)
{
    auto *box = new LazyComboBox(parent);
    box->setObjectName(name);
    box->setEditText(QStringLiteral("*ALL"));
    return box;
}

// A titled group of captioned lists at the top of `page`; returns the page's layout.
QVBoxLayout *boxedLists(QWidget *page, const QString &title, const QList<QPair<QString, QWidget *>> &rows)
{
    auto *box = new QGroupBox(title, page);
    auto *form = new QFormLayout(box);
    for (const auto &[caption, list] : rows)
        form->addRow(caption, list);
    // The page layout is returned so a caller can add more widgets below the box, as filePage does
    // with the file kinds.
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(box);
    return layout;
}

} // namespace

QString TOpendbsql2Form::key()
{
    // The settings key is the SqlExplain subkey from FamilyKey, with a trailing backslash.
    return FamilyKey::sub(QStringLiteral("SqlExplain")) + QLatin1Char('\\');
}

TOpendbsql2Form::TOpendbsql2Form(TBsComm *connection, QWidget *parent)
    : QDialog(parent)
    , m_connection(connection)
{
    setWindowTitle(QStringLiteral("Import database profile information"));
    createControls();
    connectLists();
    // The busy cursor lasts for the profile query and the rest of the constructor.
    const Application::BusyCursor busy;
    loadProfiles();
    readSettings();
    // Called after readSettings so the elapsed-time group matches the restored ranking. Restoring
    // a button fires toggled only when its state changes, so this call covers the case where
    // AllSql simply stays checked.
    rankingChanged();
    // Import starts enabled only when loadProfiles found and selected a profile.
    updateImport();
}

void TOpendbsql2Form::createControls()
{
    ProfList = new QTreeWidget(this);
    ProfList->setObjectName(QStringLiteral("ProfList"));
    ProfList->setHeaderHidden(true);
    ProfList->setRootIsDecorated(false);
    NoProfiles = new QLabel(QStringLiteral("No database profiles are available on your system."), this);
    NoProfiles->hide();
    m_pages = new QTabWidget(this);
    m_pages->addTab(sqlPage(), QStringLiteral("SQL"));
    m_pages->addTab(jobPage(), QStringLiteral("Job"));
    m_pages->addTab(programPage(), QStringLiteral("Program"));
    m_pages->addTab(filePage(), QStringLiteral("File"));
    m_pages->addTab(operationsPage(), QStringLiteral("Operations"));
    m_pages->addTab(statisticsPage(), QStringLiteral("Statistics"));
    // Tab 5 is Statistics. It is hidden, yet its buttons are still saved and restored through
    // settingButtons and still decide rankingChanged's group.
    m_pages->setTabVisible(5, false);
    ImportButton = namedControl<QPushButton>(QStringLiteral("Button1"), QStringLiteral("Import"), this);
    ImportButton->setDefault(true);
    auto *cancel = namedControl<QPushButton>(QStringLiteral("Button2"), QStringLiteral("Cancel"), this);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ImportButton);
    buttons->addWidget(cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(ProfList);
    layout->addWidget(NoProfiles);
    layout->addWidget(m_pages);
    layout->addLayout(buttons);
    connect(ImportButton, &QPushButton::clicked, this, &TOpendbsql2Form::Button1Click);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(ProfList, &QTreeWidget::itemSelectionChanged, this, &TOpendbsql2Form::updateImport);
}

QWidget *TOpendbsql2Form::sqlPage()
{
    auto *page = new QWidget;
    AllSql = namedControl<QRadioButton>(QStringLiteral("AllSql"), QStringLiteral("All SQL"), page);
    CommonSql = namedControl<QRadioButton>(QStringLiteral("CommonSql"), QStringLiteral("Most frequent SQL"), page);
    NewSql = namedControl<QRadioButton>(QStringLiteral("NewSql"), QStringLiteral("Most recent SQL"), page);
    TopSql = namedControl<QRadioButton>(QStringLiteral("TopSql"), QStringLiteral("Top CPU consumption"), page);
    IOSql = namedControl<QRadioButton>(QStringLiteral("IOSql"), QStringLiteral("Top I/O consumption"), page);
    LongSql = namedControl<QRadioButton>(QStringLiteral("LongSql"), QStringLiteral("Longest running SQL"), page);
    AllSql->setChecked(true);
    // The count starts at 5 and is checked only when Import is clicked, where it must be a whole
    // number above 0.
    MaxSql = new QLineEdit(QStringLiteral("5"), page);
    MaxSql->setObjectName(QStringLiteral("MaxSql"));
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(widgetGroup(QStringLiteral(" SQL type "), {AllSql, CommonSql, NewSql, TopSql, IOSql, LongSql}, page));
    auto *count = new QFormLayout;
    count->addRow(QStringLiteral("Number of statements to return"), MaxSql);
    layout->addLayout(count);
    // A switch between rankings fires toggled twice, for the button turned off and the one turned
    // on. rankingChanged reads only the checked states, so both calls give the same result.
    for (QRadioButton *kind : {AllSql, CommonSql, NewSql, TopSql, IOSql, LongSql})
        connect(kind, &QRadioButton::toggled, this, &TOpendbsql2Form::rankingChanged);
    return page;
}

QWidget *TOpendbsql2Form::jobPage()
{
    auto *page = new QWidget;
    JobUser = list(QStringLiteral("JobUser"), page);
    JobName = list(QStringLiteral("JobName"), page);
    JobNumber = list(QStringLiteral("JobNumber"), page);
    boxedLists(page, QStringLiteral(" Subset "),
               {{QStringLiteral("Job user"), JobUser},
                {QStringLiteral("Job name"), JobName},
                {QStringLiteral("Job number"), JobNumber}});
    return page;
}

QWidget *TOpendbsql2Form::programPage()
{
    auto *page = new QWidget;
    PgmName = list(QStringLiteral("PgmName"), page);
    PgmLib = list(QStringLiteral("PgmLib"), page);
    // Kept hidden with its group: it only turns the program view off.
    ReuseOdp = namedControl<QCheckBox>(QStringLiteral("ReuseOdp"), QStringLiteral("Redundant full opens"), page);
    ReuseOdp->hide();
    boxedLists(page, QStringLiteral(" Program"),
               {{QStringLiteral("Program name"), PgmName}, {QStringLiteral("Library name"), PgmLib}});
    return page;
}

QWidget *TOpendbsql2Form::filePage()
{
    auto *page = new QWidget;
    Lib = list(QStringLiteral("Lib"), page);
    Fil = list(QStringLiteral("Fil"), page);
    SqlFile = namedControl<QRadioButton>(QStringLiteral("SqlFile"), QStringLiteral("File specified in the SQL statement"), page);
    PfFile = namedControl<QRadioButton>(QStringLiteral("PfFile"), QStringLiteral("Physical file accessed by statement"), page);
    IdxFile = namedControl<QRadioButton>(QStringLiteral("IdxFile"), QStringLiteral("Index used to implement query"), page);
    SqlFile->setChecked(true);
    // The file-kind group is hidden, and no saved setting covers it, so SqlFile stays checked as
    // set here; the kind still decides what fileSelect lists.
    auto *kind = widgetGroup(QStringLiteral(" File is the . . . "), {SqlFile, PfFile, IdxFile}, page);
    kind->hide();
    boxedLists(page, QStringLiteral(" File "), {{QStringLiteral("Library"), Lib}, {QStringLiteral("File"), Fil}})
        ->addWidget(kind);
    return page;
}

QWidget *TOpendbsql2Form::operationsPage()
{
    auto *page = new QWidget;
    TableScan = namedControl<QCheckBox>(QStringLiteral("TableScan"), QStringLiteral("Performed a table scan"), page);
    UsedIndex = namedControl<QCheckBox>(QStringLiteral("UsedIndex"), QStringLiteral("Used an existing index"), page);
    TempIndex = namedControl<QCheckBox>(QStringLiteral("TempIndex"), QStringLiteral("Created an index"), page);
    TempFile = namedControl<QCheckBox>(QStringLiteral("TempFile"), QStringLiteral("Created a temporary file"), page);
    TimeOut = namedControl<QCheckBox>(QStringLiteral("TimeOut"), QStringLiteral("Timed-out considering indexes"), page);
    DataConv = namedControl<QCheckBox>(QStringLiteral("DataConv"), QStringLiteral("Required data conversions"), page);
    OrderBy = namedControl<QCheckBox>(QStringLiteral("OrderBy"), QStringLiteral("Contained an ORDER BY clause"), page);
    GroupBy = namedControl<QCheckBox>(QStringLiteral("GroupBy"), QStringLiteral("Contained a GROUP BY clause"), page);
    Join = namedControl<QCheckBox>(QStringLiteral("Join"), QStringLiteral("Joined tables together"), page);
    Union = namedControl<QCheckBox>(QStringLiteral("Union"), QStringLiteral("Contained a UNION clause"), page);
    SubQuery = namedControl<QCheckBox>(QStringLiteral("SubQuery"), QStringLiteral("Included a sub-query"), page);
    const QList<QWidget *> boxes{TableScan, UsedIndex, TempIndex, TempFile, TimeOut, DataConv,
                                 OrderBy,   GroupBy,   Join,      Union,    SubQuery};
    // All eleven operations start checked, and OrClause is the default filter.
    for (QWidget *box : boxes)
        static_cast<QCheckBox *>(box)->setChecked(true);
    OrClause = namedControl<QRadioButton>(QStringLiteral("OrClause"),
                                   QStringLiteral("Include SQL statements that have ANY operations chosen above"), page);
    AndClause = namedControl<QRadioButton>(QStringLiteral("AndClause"),
                                    QStringLiteral("Only include SQL statements that have ALL operations chosen above"),
                                    page);
    OrClause->setChecked(true);
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(widgetGroup(QStringLiteral(" Include only SQL statements that meet the following criteria: "), boxes, page));
    layout->addWidget(widgetGroup(QStringLiteral("Criteria filters"), {OrClause, AndClause}, page));
    return page;
}

QWidget *TOpendbsql2Form::statisticsPage()
{
    auto *page = new QWidget;
    TotSql = namedControl<QRadioButton>(QStringLiteral("TotSql"),
                                 QStringLiteral("Cumulative  (Use cumulative total for all runs of the same statement )"),
                                 page);
    AvgSql = namedControl<QRadioButton>(QStringLiteral("AvgSql"),
                                 QStringLiteral("Average      (Use average of all runs of the same statement)"), page);
    IndSql = namedControl<QRadioButton>(QStringLiteral("IndSql"),
                                 QStringLiteral("Individual    (Consider each run of the statement separately)"), page);
    TotSql->setChecked(true);
    TotStat = namedControl<QRadioButton>(QStringLiteral("TotStat"), QStringLiteral("Total for statement"), page);
    LimitStat = namedControl<QRadioButton>(QStringLiteral("LimitStat"), QStringLiteral("Include only"), page);
    TotStat->setChecked(true);
    PrepTime = namedControl<QCheckBox>(QStringLiteral("PrepTime"), QStringLiteral("Prepare"), page);
    OpenTime = namedControl<QCheckBox>(QStringLiteral("OpenTime"), QStringLiteral("Open"), page);
    FetchTime = namedControl<QCheckBox>(QStringLiteral("FetchTime"), QStringLiteral("Fetch"), page);
    CloseTime = namedControl<QCheckBox>(QStringLiteral("CloseTime"), QStringLiteral("Close"), page);
    OptTime = namedControl<QCheckBox>(QStringLiteral("OptTime"), QStringLiteral("Optimization"), page);
    OdpTime = namedControl<QCheckBox>(QStringLiteral("OdpTime"), QStringLiteral("ODP creation"), page);
    const QList<QWidget *> times{PrepTime, OpenTime, FetchTime, CloseTime, OptTime, OdpTime};
    for (QWidget *time : times) {
        static_cast<QCheckBox *>(time)->setChecked(true);
        // Clicking a time box means the user wants a limited total, so LimitStat is checked.
        // clicked fires only for user action, not for setChecked from readSettings.
        connect(static_cast<QCheckBox *>(time), &QCheckBox::clicked, this, [this] { LimitStat->setChecked(true); });
    }
    ElapsedTime = widgetGroup(QStringLiteral(" Elapsed time "), QList<QWidget *>{TotStat, LimitStat} + times, page);
    // Starts disabled; rankingChanged enables it only for the CPU and run time rankings.
    ElapsedTime->setEnabled(false);
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(widgetGroup(QStringLiteral(" Identical SQL statement  "), {TotSql, AvgSql, IndSql}, page));
    layout->addWidget(ElapsedTime);
    return page;
}

void TOpendbsql2Form::connectLists()
{
    using namespace ProfileImport;
    connect(JobName, &LazyComboBox::dropDown, this, [this] {
        // Each job list is narrowed by the texts of the other two job boxes.
        fill(JobName, jobNameSelect(JobUser->currentText(), JobNumber->currentText()), QStringLiteral("JOBNAME"));
    });
    connect(JobUser, &LazyComboBox::dropDown, this, [this] {
        fill(JobUser, jobUserSelect(JobName->currentText(), JobNumber->currentText()), QStringLiteral("JOBUSER"));
    });
    connect(JobNumber, &LazyComboBox::dropDown, this, [this] {
        fill(JobNumber, jobNumberSelect(JobName->currentText(), JobUser->currentText()), QStringLiteral("JOBNBR"));
    });
    connect(PgmName, &LazyComboBox::dropDown, this,
            [this] { fill(PgmName, programSelect(), QStringLiteral("PGMNAME")); });
    connect(PgmLib, &LazyComboBox::dropDown, this,
            [this] { fill(PgmLib, programLibrarySelect(), QStringLiteral("LIBNAME")); });
    connect(Lib, &LazyComboBox::dropDown, this, [this] {
        // Dropping Lib down clears Fil's list, so Fil refills on its next drop with the library
        // then chosen. Fil does the same for Lib below.
        Fil->clearList();
        fill(Lib, librarySelect(Fil->currentText()), QStringLiteral("LIBRARY"));
    });
    connect(Fil, &LazyComboBox::dropDown, this, [this] {
        Lib->clearList();
        // The file select also depends on the file kind: IdxFile and SqlFile are passed, and both
        // false stands for PfFile.
        fill(Fil, fileSelect(Lib->currentText(), IdxFile->isChecked(), SqlFile->isChecked()), QStringLiteral("FILE"));
    });
    // A job box's text narrows the other two lists: they are filled anew.
    const QList<LazyComboBox *> jobs{JobUser, JobName, JobNumber};
    for (LazyComboBox *job : jobs) {
        // The lambda captures the box and a copy of the list by value, so it stays valid after the
        // loop ends.
        const auto narrow = [job, jobs] {
            for (LazyComboBox *other : jobs) {
                if (other != job)
                    other->clearList();
            }
        };
        connect(job->lineEdit(), &QLineEdit::textEdited, this, narrow);
        // textEdited covers typing and textActivated a pick from the list. Text set by code fires
        // neither, so restoring or filling a box does not clear the others.
        connect(job, &QComboBox::textActivated, this, narrow);
    }
    for (QRadioButton *kind : {SqlFile, PfFile, IdxFile}) {
        // The file kind changes what Lib and Fil list, so both lists are cleared for a refill.
        connect(kind, &QRadioButton::clicked, this, [this] {
            Lib->clearList();
            Fil->clearList();
        });
    }
}

void TOpendbsql2Form::fill(LazyComboBox *list, const QString &select, const QString &column)
{
    const Application::BusyCursor busy;
    // *ALL comes first, ahead of the column's values from the host.
    list->addItem(QStringLiteral("*ALL"));
    list->addItems(HostImports::column(m_connection, select, column));
}

void TOpendbsql2Form::loadProfiles()
{
    const std::unique_ptr<TBsResults> results = HostQuery::select(m_connection, ProfileImport::profileSelect());
    // Each row becomes one item that shows DBNAME and keeps DBID under Qt::UserRole for choice().
    for (int row = 0; row < results->rowCount(); ++row) {
        auto *item = new QTreeWidgetItem(ProfList, {results->GetValue(QStringLiteral("DBNAME"), row)});
        item->setData(0, Qt::UserRole, results->GetValue(QStringLiteral("DBID"), row));
    }
    // With no profiles the label shows and Import stays disabled. Otherwise the first profile is
    // selected, which fires itemSelectionChanged and so updateImport.
    NoProfiles->setVisible(ProfList->topLevelItemCount() == 0);
    if (ProfList->topLevelItemCount() > 0)
        ProfList->topLevelItem(0)->setSelected(true);
}

void TOpendbsql2Form::updateImport()
{
    ImportButton->setEnabled(!ProfList->selectedItems().isEmpty());
}

void TOpendbsql2Form::rankingChanged()
{
    // Elapsed times count only for CPU and run time rankings.
    const bool timed = TopSql->isChecked() || LongSql->isChecked();
    // Every other ranking forces TotStat, so a limited total saved with a CPU or run time ranking
    // does not carry over to them.
    if (!timed)
        TotStat->setChecked(true);
    ElapsedTime->setEnabled(timed);
}

QList<std::pair<QString, QAbstractButton *>> TOpendbsql2Form::settingButtons() const
{
    // Pairs each registry value name with its button. SqlFile, PfFile, IdxFile and ReuseOdp are
    // not in the list, and MaxSql is saved apart as NBRSQL.
    return {
        {QStringLiteral("ALLSQL"), AllSql},       {QStringLiteral("COMMONSQL"), CommonSql},
        {QStringLiteral("NEWSQL"), NewSql},       {QStringLiteral("TOPSQL"), TopSql},
        {QStringLiteral("IOSQL"), IOSql},         {QStringLiteral("LONGSQL"), LongSql},
        {QStringLiteral("TABLESCAN"), TableScan}, {QStringLiteral("USEDINDEX"), UsedIndex},
        {QStringLiteral("TEMPINDEX"), TempIndex}, {QStringLiteral("TEMPFILE"), TempFile},
        {QStringLiteral("TIMEOUT"), TimeOut},     {QStringLiteral("DATACONV"), DataConv},
        {QStringLiteral("ORDERBY"), OrderBy},     {QStringLiteral("GROUPBY"), GroupBy},
        {QStringLiteral("JOIN"), Join},           {QStringLiteral("UNION"), Union},
        {QStringLiteral("SUBQRY"), SubQuery},     {QStringLiteral("ORCLAUSE"), OrClause},
        {QStringLiteral("ANDCLAUSE"), AndClause}, {QStringLiteral("TOTSQL"), TotSql},
        {QStringLiteral("AVGSQL"), AvgSql},       {QStringLiteral("INDSQL"), IndSql},
        {QStringLiteral("TOTSTAT"), TotStat},     {QStringLiteral("LIMITSTAT"), LimitStat},
        {QStringLiteral("PREPTIME"), PrepTime},   {QStringLiteral("OPENTIME"), OpenTime},
        {QStringLiteral("FETCHTIME"), FetchTime}, {QStringLiteral("CLOSETIME"), CloseTime},
        {QStringLiteral("OPTTIME"), OptTime},     {QStringLiteral("ODPTIME"), OdpTime},
    };
}

void TOpendbsql2Form::readSettings()
{
    Registry registry;
    // ALLSQL is written on every save, so its absence means nothing was saved yet and all the
    // defaults stay.
    if (!registry.openKeyReadOnly(key()) || !registry.valueExists(QStringLiteral("ALLSQL")))
        return;
    for (const auto &[name, button] : settingButtons())
        button->setChecked(registry.readBool(name, button->isChecked()));
    MaxSql->setText(registry.readString(QStringLiteral("NBRSQL"), MaxSql->text()));
}

void TOpendbsql2Form::writeSettings() const
{
    Registry registry;
    if (!registry.openKey(key(), true))
        return;
    for (const auto &[name, button] : settingButtons())
        registry.writeBool(name, button->isChecked());
    registry.writeString(QStringLiteral("NBRSQL"), MaxSql->text());
}

ProfileImport::Choice TOpendbsql2Form::choice() const
{
    using ProfileImport::Ranking;
    ProfileImport::Choice choice;
    // The first checked button in this order wins; AllSql, or no button checked, gives All.
    choice.ranking = CommonSql->isChecked() ? Ranking::Frequent
                     : NewSql->isChecked()  ? Ranking::Recent
                     : TopSql->isChecked()  ? Ranking::TopCpu
                     : IOSql->isChecked()   ? Ranking::TopIo
                     : LongSql->isChecked() ? Ranking::Longest
                                            : Ranking::All;
    choice.jobUser = JobUser->currentText();
    choice.jobName = JobName->currentText();
    choice.jobNumber = JobNumber->currentText();
    choice.pgmName = PgmName->currentText();
    choice.pgmLib = PgmLib->currentText();
    choice.lib = Lib->currentText();
    choice.fil = Fil->currentText();
    const QCheckBox *operations[] = {TableScan, UsedIndex, TempIndex, TempFile, TimeOut, DataConv,
                                     OrderBy,   GroupBy,   Join,      Union,    SubQuery};
    // Each box's place in the array is its operation number in the choice, so OperationCount must
    // not exceed the array's eleven entries.
    for (int operation = 0; operation < ProfileImport::OperationCount; ++operation)
        choice.operations[operation] = operations[operation]->isChecked();
    // The OR filter gives true; AndClause gives false.
    choice.anyOperation = OrClause->isChecked();
    choice.reuseOdp = ReuseOdp->isChecked();
    const QList<QTreeWidgetItem *> selected = ProfList->selectedItems();
    // Only the first selected profile is taken. No selection gives an empty dbid, which
    // Button1Click refuses.
    choice.dbid = selected.isEmpty() ? QString() : selected.first()->data(0, Qt::UserRole).toString();
    return choice;
}

bool TOpendbsql2Form::runViews(const QStringList &statements)
{
    // Views of an earlier import go first; a view that is not there is no fault.
    TRunSql drops(m_connection);
    drops.ShowErrorMsg = false;
    drops.NoCommit = true;
    drops.AddSqlList(ProfileImport::dropStatements());
    drops.Execute();
    // One at a time: the first view that fails is reported and ends the import.
    for (const QString &statement : statements) {
        // Each statement gets its own TRunSql, and ErrorOccurred is checked right after it runs.
        TRunSql view(m_connection);
        view.NoCommit = true;
        view.AddSql(statement);
        view.Execute();
        // Returning false leaves the dialog open, since Button1Click then does not accept.
        if (view.ErrorOccurred())
            return false;
    }
    return true;
}

void TOpendbsql2Form::Button1Click()
{
    bool whole = false;
    // toInt fails on text such as "5x" or "" and on values beyond the int range, leaving whole
    // false. "0" and "-3" parse but fail count < 1.
    const int count = MaxSql->text().trimmed().toInt(&whole);
    if (!whole || count < 1) {
        Dialogs::showMessage(QStringLiteral("The number of statements to return must be a whole number above 0."));
        return;
    }
    const ProfileImport::Choice chosen = choice();
    bool numeric = false;
    // The DBID must read as a whole number. The empty id from no selection fails here, and so does
    // any non-numeric id.
    chosen.dbid.toLongLong(&numeric);
    if (!numeric) {
        Dialogs::showMessage(QStringLiteral("Choose a database profile first."));
        return;
    }
    const Application::BusyCursor busy;
    // Settings are saved before the views run, so they are kept even when the import then fails.
    writeSettings();
    if (!runViews(ProfileImport::viewStatements(chosen)))
        return;
    // Reached only after every view was created, so SourceSql is read against the new views.
    SourceSql = ProfileImport::SourceSql();
    accept();
}
