/*
 * Runs the tool window of an analysis session. It lists the navigations and reports of a category,
 * holds the session's filters in a tree, and turns those filters into a subset of the fact table
 * that navigations and reports then read. Adding, restoring or deleting filters only sets
 * FactTableNeedsUpdating; UpdateFactTable rebuilds the subset at the next run. TempTables and
 * FactTableDrop track the host objects to drop before the next load and at closeSession. LoadNav
 * fills the navigation window's grid, LoadReport passes a report and its table to the context's
 * activateReport4, and both first run the report's preprocessing SQL through PrepSql with a
 * TokenResolver.
 */
#include "usage/analysis/TRptDetailForm.h"

#include "clientshell/widgets/TBsDataGrid.h"
#include "hostaccess/HostQuery.h"
#include "hostaccess/TBsResults.h"
#include "hostaccess/forms/TConfirmForm.h"
#include "hostaccess/TGenId.h"
#include "platform/Application.h"
#include "platform/Dialogs.h"
#include "platform/FamilyKey.h"
#include "platform/NamedWidget.h"
#include "platform/Registry.h"
#include "usage/analysis/AnalysisCatalogue.h"
#include "usage/analysis/SessionFilters.h"
#include "usage/analysis/SoundPlayer.h"
#include "usage/analysis/TAnzOptForm.h"
#include "usage/analysis/TCdelForm.h"
#include "usage/analysis/TFiltForm.h"
#include "usage/analysis/TRegRptForm.h"
#include "usage/analysis/TRptSelForm.h"
#include "usage/analysis/TokenResolver.h"
#include "usage/profiles/TLoadStatForm.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QStyle>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// The last entry of CatCombo. Selecting it lists the current report and its associated reports
// instead of a catalogue category.
const QString defaultCategory = QStringLiteral("< Default >");
const QString noViewSelected =
    QStringLiteral("Currently there is no analysis view selected.  Select a view and try again.");
const QString noReportSelected = QStringLiteral("Currently there are no reports selected.  Select a report and try again.");

// The report an item of either list stands for: navigations carry their report.
QString reportOf(const QListWidgetItem *item)
{
    // NavList items show the navigation description and carry the report name in UserRole.
    // ReportList items carry none, so their text is the report.
    const QString report = item->data(Qt::UserRole).toString();
    return report.isEmpty() ? item->text() : report;
}

// A filter tree node: the item it shows, or none for a column node.
const TFilterItem *itemOf(const QTreeWidgetItem *node)
{
    // Value nodes hold a pointer to a TFilterItem owned by m_filters. Column nodes have no
    // UserRole data and give null. Each change to m_filters made here is followed by
    // rebuildFilterTree, so no node outlives its item.
    return static_cast<const TFilterItem *>(node->data(0, Qt::UserRole).value<const void *>());
}

// The filter tree's pictures: 1 a filter column, 2 a filter value, whose selected
// picture is that of its column.
QIcon columnImage()
{
    return QApplication::style()->standardIcon(QStyle::SP_DirIcon);
}

QIcon valueImage()
{
    QIcon image;
    // Pixmaps are added at both sizes, so the picture stays sharp where the tree draws 16 or 32
    // pixels.
    for (const QSize &size : {QSize(16, 16), QSize(32, 32)}) {
        image.addPixmap(QApplication::style()->standardIcon(QStyle::SP_FileIcon).pixmap(size), QIcon::Normal);
        image.addPixmap(columnImage().pixmap(size), QIcon::Selected);
    }
    return image;
}

// The filter sound as set when that file exists, else the one installed with the program.
QString filterSoundFile(const QString &setting)
{
    // The setting is used only when it names an existing file; an empty setting never does.
    // Without the family key, the install directory is empty and the result is "/type.wav".
    if (QFileInfo(setting).isFile())
        return setting;
    Registry family;
    const QString installDir = family.openKeyReadOnly(FamilyKey::path())
                                   ? family.readString(QStringLiteral("InstallDir")).trimmed()
                                   : QString();
    return installDir + QStringLiteral("/type.wav");
}

} // namespace

// Controls come first, because later steps fill them. The fact table from the session settings
// must be known before loadFactColumns. Filter management is taken from the full settings only
// when they were read completely. restoreFilters may show its modal question before this window
// appears.
TRptDetailForm::TRptDetailForm(ToolContext context, QWidget *parent)
    : QWidget(parent, Qt::Tool), m_context(std::move(context))
{
    setObjectName(QStringLiteral("TRptDetailForm"));
    setWindowTitle(QStringLiteral("Reports and filters"));
    createControls();
    const AnalysisSettings settings = AnalysisCatalogue::readSessionSettings();
    // Before any filtering, both names are the same table. FactTable later becomes the subset,
    // while OriginalFactTable stays the source of every subset.
    FactTable = OriginalFactTable = settings.factTable;
    InitialReport = settings.initialReport;
    loadFactColumns();
    AnalysisSettings current;
    QString error;
    if (AnalysisCatalogue::readSettings(&current, &error))
        FilterAsView = current.filterManagement;
    restoreFilters();
    updateButtons();
}

TRptDetailForm::~TRptDetailForm() = default;

QToolButton *TRptDetailForm::toolButton(const QString &name, const QString &text, void (TRptDetailForm::*handler)())
{
    // Each handler is a member without arguments, connected directly to clicked.
    auto *button = namedWidget(new QToolButton(this), name);
    button->setText(text);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    connect(button, &QToolButton::clicked, this, handler);
    return button;
}

void TRptDetailForm::createControls()
{
    RunButton = toolButton(QStringLiteral("RunButton"), QStringLiteral("Run"), &TRptDetailForm::RunButtonClick);
    DelButton = toolButton(QStringLiteral("DelButton"), QStringLiteral("Delete"), &TRptDetailForm::DelButtonClick);
    DelButton->setEnabled(false);
    PropButton = toolButton(QStringLiteral("PropButton"), QStringLiteral("Properties"), &TRptDetailForm::PropButtonClick);
    NewButton = toolButton(QStringLiteral("NewButton"), QStringLiteral("New"), &TRptDetailForm::NewButtonClick);
    // The Preferences and Hide buttons keep the object names SpeedButton1 and SpeedButton2,
    // matching their handlers.
    auto *preferences = toolButton(QStringLiteral("SpeedButton1"), QStringLiteral("Preferences"), &TRptDetailForm::SpeedButton1Click);
    auto *hide = toolButton(QStringLiteral("SpeedButton2"), QStringLiteral("Hide this window"), &TRptDetailForm::SpeedButton2Click);
    CatCombo = namedWidget(new QComboBox(this), QStringLiteral("CatCombo"));
    CatCombo->addItems(AnalysisCatalogue::categories());
    // Default is appended last and selected, so the lists start with the current report. A later
    // selection refills them through fillCategoryLists.
    CatCombo->addItem(defaultCategory);
    CatCombo->setCurrentIndex(CatCombo->count() - 1);
    connect(CatCombo, &QComboBox::currentIndexChanged, this, &TRptDetailForm::fillCategoryLists);

    NavList = namedWidget(new QListWidget(this), QStringLiteral("NavList"));
    ReportList = namedWidget(new QListWidget(this), QStringLiteral("ReportList"));
    FilterTree = namedWidget(new QTreeWidget(this), QStringLiteral("FilterTree"));
    FilterTree->setHeaderHidden(true);
    FilterTree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    FilterTree->installEventFilter(this);
    // A double-click on either list is the same as pressing Run.
    for (QListWidget *list : {NavList, ReportList})
        connect(list, &QListWidget::itemDoubleClicked, this, &TRptDetailForm::RunButtonClick);

    Actions = namedWidget(new QTabWidget(this), QStringLiteral("Actions"));
    Actions->setTabPosition(QTabWidget::South);
    // The three lists are themselves the tab pages, so comparing currentWidget() with these
    // pointers tells which tab is showing.
    AnalysisPage = NavList;
    ReportsPage = ReportList;
    FilterPage = FilterTree;
    Actions->addTab(NavList, QStringLiteral("Analysis"));
    Actions->addTab(ReportList, QStringLiteral("Reports"));
    Actions->addTab(FilterTree, QStringLiteral("Filters"));
    // The Filters tab stays hidden until rebuildFilterTree finds a node to show.
    Actions->setTabVisible(2, false);
    // The enabled state of Delete, New and Properties follows the tab on every change.
    connect(Actions, &QTabWidget::currentChanged, this, &TRptDetailForm::updateButtons);

    auto *tools = new QHBoxLayout;
    for (QToolButton *button : {RunButton, DelButton, PropButton, NewButton, preferences, hide})
        tools->addWidget(button);
    tools->addStretch();
    auto *detail = new QHBoxLayout;
    detail->addWidget(new QLabel(QStringLiteral("Detail"), this));
    detail->addWidget(CatCombo, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(tools);
    layout->addLayout(detail);
    layout->addWidget(Actions);
    resize(300, 420);
}

// The fact table's columns become the filter columns; read once from the host when
// the catalogue has none for it.
void TRptDetailForm::loadFactColumns()
{
    auto columns = AnalysisCatalogue::factColumns(FactTable);
    // An empty fact table name sends no query and leaves the filter columns empty.
    if (!columns && !FactTable.isEmpty()) {
        const std::unique_ptr<TBsResults> results
            = HostQuery::select(m_context.connection, QStringLiteral("SELECT * FROM ") + FactTable, 1);
        QList<QPair<QString, QString>> read;
        for (const auto &column : results->ColList)
            read.append({column->Name, column->Desc.isEmpty() ? column->Name : column->Desc});
        QString error;
        // Columns that could not be read are asked again next time.
        if (!results->callFailed() && !read.isEmpty() && !AnalysisCatalogue::writeFactColumns(FactTable, read, &error))
            Dialogs::showMessage(error);
        // The columns just read are used for this session even when they could not be written to
        // the catalogue.
        columns = read;
    }
    m_filters.setColumns(columns.value_or(QList<QPair<QString, QString>>()));
}

void TRptDetailForm::restoreFilters()
{
    // Without saved filters nothing is asked. Choosing a new session leaves the saved ones unused,
    // and closeSession later saves this session's filters in their place.
    if (!SessionFilters::exist())
        return;
    TFiltForm ask(this);
    if (Dialogs::execModal(&ask) != QDialog::Accepted)
        return;
    for (const RowFilter::Filter &filter : SessionFilters::restore()) {
        // A value of a column the fact table no longer has is dropped.
        if (m_filters.add(filter.column, filter.value, filter.caption) == FilterModel::Added::Added)
            FactTableNeedsUpdating = true;
    }
    // Restored filters only mark the subset as stale. It is built at the first showing.
    rebuildFilterTree();
}

TRptSelForm *TRptDetailForm::navigationWindow() const
{
    // Null when the context has no result pane or its content is not a TRptSelForm. Every caller
    // here tests for that.
    return m_context.ResultPaine ? qobject_cast<TRptSelForm *>(m_context.ResultPaine->data()) : nullptr;
}

void TRptDetailForm::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Only the first show does the session's opening work. Later shows after hide() skip it.
    if (m_shown)
        return;
    m_shown = true;
    // After the dispatcher's show returned: the navigation window opens beside this one.
    QMetaObject::invokeMethod(this, &TRptDetailForm::firstShowing, Qt::QueuedConnection);
}

void TRptDetailForm::firstShowing()
{
    // Registers this window as the context's manager pane, activates the ANZDETAIL view, reads the
    // settings, then either builds the subset for restored filters or loads the initial report.
    CurrentReport = InitialReport;
    if (m_context.MgrPaine)
        *m_context.MgrPaine = this;
    if (m_context.activateView)
        m_context.activateView(QStringLiteral("ANZDETAIL"));
    readSettings();
    // Restored filters count from the first navigation on; facts they could not be
    // applied to are not shown as if they had been, but the lists are there to go on.
    if (FactTableNeedsUpdating && !UpdateFactTable()) {
        // UpdateFactTable clears CurrentReport, so the initial report is set again for the lists
        // and the navigation window.
        CurrentReport = InitialReport;
        if (TRptSelForm *navigation = navigationWindow())
            navigation->CurrentReport = InitialReport;
        fillCategoryLists();
        return;
    }
    LoadNav(InitialReport);
}

void TRptDetailForm::readSettings()
{
    AnalysisSettings settings;
    QString error;
    const bool complete = AnalysisCatalogue::readSettings(&settings, &error);
    // An incomplete read is reported, but the values it produced are still applied below.
    if (!complete)
        Dialogs::showMessage(error);
    FilterDelMsg = settings.showFilterDelMessage;
    FilterAsView = settings.filterManagement;
    OriginalFactTable = settings.originalFactTable();
    // FactTable goes back to the original only while no subset is pending or built. Otherwise the
    // current subset would be lost without its drop.
    if (!FactTableNeedsUpdating && FactTableDrop.isEmpty())
        FactTable = OriginalFactTable;
    if (TRptSelForm *navigation = navigationWindow()) {
        navigation->ShowFilterMsg = settings.showFilterMessage;
        navigation->PlayFilterSound = settings.playFilterSound;
        // A missing sound file falls back to the installed one, see filterSoundFile.
        navigation->MediaPlayer1->FileName = filterSoundFile(settings.filterSound);
        navigation->ResultSet->RowLimit = settings.rowLimit;
    }
}

std::unique_ptr<TokenResolver> TRptDetailForm::newResolver() const
{
    // Each resolver gets the current FactTable, which is the subset once filters are applied, and
    // draws new host ids through TGenId when it needs a name. The lambda holds this, so a resolver
    // must not outlive the form.
    return std::make_unique<TokenResolver>(m_context.dataLibrary, FactTable,
                                           [this] { return TGenId(m_context.connection).GetId(); });
}

void TRptDetailForm::status(const QString &text)
{
    // The status window is created on first use. Each long step ends with m_status.reset(), which
    // closes it.
    if (!m_status)
        m_status = std::make_unique<TLoadStatForm>(this);
    m_status->showText(text);
}

bool TRptDetailForm::runQueue(const QStringList &statements, bool showErrors) const
{
    // Nothing is sent for an empty list. Each statement is committed on its own, and the quiet
    // path reports only its ok flag.
    if (statements.isEmpty())
        return true;
    using HostQuery::Commit;
    return showErrors ? HostQuery::execute(m_context.connection, statements, Commit::Each)
                      : HostQuery::executeQuietly(m_context.connection, statements, Commit::Each).ok;
}

void TRptDetailForm::PrepSql(const QString &report, QStringList *cleanUp, TokenResolver &tokens)
{
    QString error;
    const auto entry = AnalysisCatalogue::readReport(report, &error);
    // An unreadable report runs nothing and leaves LastToken and cleanUp as they were.
    if (!entry)
        return;
    QStringList statements;
    // Each resolved statement may add the objects it creates to cleanUp, for the caller to drop
    // later.
    for (const QString &statement : entry->sql)
        statements << tokens.ResolveTableReference(statement, cleanUp);
    runQueue(statements, true);
    // LastToken keeps its earlier value when this resolver generated no token.
    LastToken = tokens.LastToken.isEmpty() ? LastToken : tokens.LastToken;
    const AnalysisSettings settings = AnalysisCatalogue::readSessionSettings();
    // When generated objects are kept, cleanUp is emptied so nothing is dropped, and the user is
    // told the view name.
    if (!settings.dropsGeneratedObjects()) {
        cleanUp->clear();
        Dialogs::showMessage(QStringLiteral("The view name for the report is ") + LastToken + QLatin1Char('.'));
    }
}

void TRptDetailForm::LoadNav(const QString &report)
{
    // The navigation window takes the focus before loading, so the status messages show over it.
    TRptSelForm *navigation = navigationWindow();
    if (navigation)
        navigation->setFocus();
    status(QStringLiteral("Loading data . . ."));
    LastToken.clear();
    const auto tokens = newResolver();
    // Objects of the previous navigation are dropped quietly before the new one creates its own.
    if (!TempTables.isEmpty()) {
        status(QStringLiteral("Resetting data set . . ."));
        runQueue(TempTables, false);
        TempTables.clear();
    }
    status(QStringLiteral("Subsetting report data . . ."));
    // CurrentReport is set before PrepSql, so LoadReport can tell the navigation's report from any
    // other.
    CurrentReport = report;
    PrepSql(report, &TempTables, *tokens);
    QString error;
    const auto entry = AnalysisCatalogue::readReport(report, &error);
    if (!entry)
        Dialogs::showMessage(error);
    // An unreadable report counts as filterable. NoFilt makes AddFilter refuse every filter until
    // another navigation loads.
    NoFilt = entry && entry->noFilt.value_or(false);
    if (navigation && entry) {
        TBsDataGrid *grid = navigation->ResultSet;
        grid->ResetResults();
        // The navigation SQL is resolved with the same resolver, and its objects join TempTables
        // to live until the next load, update or close.
        grid->SQL = tokens->ResolveTableReference(entry->navSql, &TempTables);
        LastToken = tokens->LastToken.isEmpty() ? LastToken : tokens->LastToken;
        grid->DloPath = entry->navDlo;
        navigation->CurrentReport = report;
        status(QStringLiteral("Retrieving data . . ."));
        grid->System = m_context.connection;
        grid->Refresh();
        // A navigation without its layout file shows every column it selects.
        if (grid->model()->columnCount() == 0)
            grid->AddAllColumns();
        navigation->setWindowTitle(report);
        // Analysis is offered only when the result has a STATEMENT column.
        navigation->setAnalyzeEnabled(grid->ResultSet()->FindColumn(QStringLiteral("STATEMENT")) != nullptr);
    }
    fillCategoryLists();
    m_status.reset();
}

void TRptDetailForm::LoadReport(const QString &report)
{
    status(QStringLiteral("Loading report . . ."));
    // The navigation's own report reuses the navigation's object. Any other report runs its own
    // preprocessing into ownCleanUp.
    const bool own = report != CurrentReport;
    QStringList ownCleanUp;
    QString table = LastToken;
    if (own) {
        // The navigation's object stays the one its own report reads.
        const QString navigationToken = LastToken;
        LastToken.clear();
        status(QStringLiteral("Subsetting report data . . ."));
        const auto tokens = newResolver();
        PrepSql(report, &ownCleanUp, *tokens);
        table = LastToken;
        LastToken = navigationToken;
    }
    status(QStringLiteral("Formatting report . . ."));
    if (m_context.activateReport4)
        m_context.activateReport4(report, table);
    // The report's own objects are dropped only after activateReport4 has returned.
    if (own && !ownCleanUp.isEmpty()) {
        status(QStringLiteral("Completing report processing . . ."));
        runQueue(ownCleanUp, false);
    }
    m_status.reset();
}

void TRptDetailForm::fillCategoryLists()
{
    ReportList->clear();
    NavList->clear();
    // With the Default entry, the current report comes first, then its associated reports. An
    // empty CurrentReport, as after UpdateFactTable, is skipped.
    const bool byDefault = CatCombo->currentText() == defaultCategory;
    QStringList reports;
    if (byDefault)
        reports << CurrentReport << AnalysisCatalogue::associatedNames(CurrentReport);
    else
        reports = AnalysisCatalogue::reportsOf(CatCombo->currentText());
    // Every report goes into ReportList. Only reports that allow navigation also get a NavList
    // item, shown under their navigation description.
    for (const QString &report : std::as_const(reports)) {
        if (report.isEmpty())
            continue;
        ReportList->addItem(report);
        QString error;
        const auto entry = AnalysisCatalogue::readReport(report, &error);
        if (!entry || !entry->navigate)
            continue;
        auto *item = new QListWidgetItem(entry->navDesc, NavList);
        item->setData(Qt::UserRole, report);
    }
    // After a refill, the Analysis tab replaces the Filters tab if that was showing.
    if (filtersPageActive())
        Actions->setCurrentWidget(AnalysisPage);
}

bool TRptDetailForm::filtersPageActive() const
{
    return Actions->currentWidget() == FilterPage;
}

TRptDetailForm::FilterOutcome TRptDetailForm::AddFilter(const QString &column, const FilterCondition &value,
                                                        const QString &caption)
{
    // A navigation loaded with No filters refuses every filter before the model is asked.
    if (NoFilt) {
        Dialogs::showMessage(QStringLiteral("You cannot filter using this report."));
        return FilterOutcome::Refused;
    }
    // Only Added marks the subset stale and redraws the tree. A Duplicate changes nothing and
    // shows no message.
    switch (m_filters.add(column, value, caption)) {
    case FilterModel::Added::Added:
        FactTableNeedsUpdating = true;
        rebuildFilterTree();
        return FilterOutcome::Added;
    case FilterModel::Added::Duplicate:
        return FilterOutcome::Unchanged;
    case FilterModel::Added::UnknownColumn:
        Dialogs::showMessage(
            QStringLiteral("The row cannot be added as a filter: %1 is not a column of the fact table.").arg(column));
        return FilterOutcome::Refused;
    // Invalid leaves the switch and reaches the message below.
    case FilterModel::Added::Invalid:
        break;
    }
    Dialogs::showMessage(QStringLiteral("The row cannot be added as a filter: the report names a filter column that is "
                                        "not a valid column name."));
    return FilterOutcome::Refused;
}

void TRptDetailForm::rebuildFilterTree()
{
    FilterTree->clear();
    const QIcon columnPicture = columnImage();
    const QIcon valuePicture = valueImage();
    for (const auto &filter : m_filters.filters()) {
        // Columns without values get no node, so a cleared column disappears from the tree.
        if (filter->Items.empty())
            continue;
        auto *column = new QTreeWidgetItem(FilterTree, {filter->Caption});
        // The column's name is kept at UserRole+1, so deleting a column node can find its filter.
        // Value nodes keep their item at UserRole.
        column->setData(0, Qt::UserRole + 1, filter->ColumnName);
        column->setIcon(0, columnPicture);
        for (const auto &item : filter->Items) {
            auto *node = new QTreeWidgetItem(column, {item->Caption});
            node->setData(0, Qt::UserRole, QVariant::fromValue<const void *>(item.get()));
            node->setIcon(0, valuePicture);
        }
        column->setExpanded(true);
    }
    const bool any = FilterTree->topLevelItemCount() > 0;
    // The Filters tab is visible, and brought forward, only when the tree has a node. Otherwise
    // the Analysis tab is shown.
    Actions->setTabVisible(Actions->indexOf(FilterPage), any);
    Actions->setCurrentWidget(any ? FilterPage : AnalysisPage);
}

void TRptDetailForm::updateButtons()
{
    const QWidget *page = Actions->currentWidget();
    // Delete is enabled on Reports and Filters; New and Properties on Analysis and Reports.
    DelButton->setEnabled(page != AnalysisPage);
    NewButton->setEnabled(page != FilterPage);
    PropButton->setEnabled(page != FilterPage);
}

bool TRptDetailForm::UpdateFactTable()
{
    // The choice to drop the new subset at the session's end is read now, before any host work.
    const bool dropView = AnalysisCatalogue::readSessionSettings().dropsGeneratedObjects();
    // CurrentReport is cleared, so the Default lists stay empty until a report loads.
    CurrentReport.clear();
    status(QStringLiteral("Processing filters . . ."));
    if (!TempTables.isEmpty()) {
        status(QStringLiteral("Resetting filters . . ."));
        // The old subset drop is queued after the navigation objects that may read it.
        QStringList reset = TempTables;
        if (!FactTableDrop.isEmpty())
            reset << FactTableDrop;
        runQueue(reset, false);
        TempTables.clear();
    } else if (!FactTableDrop.isEmpty()) {
        // The old subset goes even when no navigation generated objects.
        runQueue({FactTableDrop}, false);
    }
    // From here the source table is the original. A failed build leaves FactTable there, so the
    // next run reads unfiltered facts unless it rebuilds.
    FactTableDrop.clear();
    FactTable = OriginalFactTable;
    // An unfiltered fact table is marked as a view. buildSubset sets the flag from FilterAsView
    // when it succeeds.
    FactTableIsAView = true;
    status(QStringLiteral("Applying current filter conditions . . ."));
    const bool built = !m_filters.hasItems() || buildSubset(dropView);
    // Tried again at the next run.
    FactTableNeedsUpdating = !built;
    m_status.reset();
    return built;
}

bool TRptDetailForm::buildSubset(bool dropView)
{
    // A negative id stops the build before any statement runs.
    const int id = TGenId(m_context.connection).GetId();
    if (id < 0)
        return false;
    // Example: library LIB and id 17 give LIB/V17, dropped by DROP VIEW LIB/V17 CASCADE when
    // filters are managed as views.
    const QString subset = m_context.dataLibrary + QStringLiteral("/V") + QString::number(id);
    const QString drop = (FilterAsView ? QStringLiteral("DROP VIEW ") : QStringLiteral("DROP TABLE ")) + subset
                         + QStringLiteral(" CASCADE");
    if (!runQueue(m_filters.subsetStatements(subset, m_filters.subsetSelect(OriginalFactTable), FilterAsView), true)) {
        // A table made but not filled is no subset: it goes, and nothing reads it.
        runQueue({drop}, false);
        return false;
    }
    FactTableIsAView = FilterAsView;
    FactTable = subset;
    if (dropView)
        FactTableDrop = drop;
    return true;
}

QString TRptDetailForm::selectedReport(const QListWidget *list) const
{
    const QListWidgetItem *item = list->currentItem();
    // A current row that is not selected counts as no selection.
    return item && item->isSelected() ? reportOf(item) : QString();
}

void TRptDetailForm::RunButtonClick()
{
    // The busy cursor lasts for the whole click. The window stays hidden while loading and is
    // shown again at the end, even when loading was skipped.
    const Application::BusyCursor busy;
    hide();
    const bool filtered = !FactTableNeedsUpdating || UpdateFactTable();
    const bool analysis = Actions->currentWidget() == AnalysisPage;
    // When the filters cannot be applied, or the Filters tab is showing, nothing loads.
    if (filtered && (analysis || Actions->currentWidget() == ReportsPage)) {
        const QString report = selectedReport(analysis ? NavList : ReportList);
        bool proceed = !report.isEmpty();
        if (!proceed)
            Dialogs::showMessage(analysis ? noViewSelected : noReportSelected);
        // With no filters, the user must confirm before a possibly large unfiltered load.
        if (proceed && FilterTree->topLevelItemCount() == 0) {
            TConfirmForm confirm(this);
            confirm.MessageText->setText(
                QStringLiteral("There are no filters currently defined.  This may result in a large amount of data "
                               "being returned.  Do you want to continue?"));
            proceed = Dialogs::execModal(&confirm) == QDialog::Accepted;
        }
        if (proceed && analysis)
            LoadNav(report);
        else if (proceed)
            LoadReport(report);
    }
    showAgain();
}

// Where the user left it: a window without a position of its own would be placed anew
// by the window system, over the main window's menus.
void TRptDetailForm::showAgain()
{
    // The first show has no stored place. From then on, hideEvent records one.
    if (m_place)
        move(*m_place);
    show();
}

void TRptDetailForm::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // The position is recorded on every hide: by Run, by the Hide button or by closing.
    m_place = pos();
}

void TRptDetailForm::DelButtonClick()
{
    // The confirmation comes first whenever it is enabled, before the tab or the node is checked.
    if (FilterDelMsg) {
        TCdelForm ask(this);
        if (Dialogs::execModal(&ask) != QDialog::Accepted)
            return;
    }
    QTreeWidgetItem *node = FilterTree->currentItem();
    if (!filtersPageActive() || !node)
        return;
    // A value node removes its own value. A column node clears every value of the column, found by
    // the name stored at UserRole+1.
    if (const TFilterItem *item = itemOf(node))
        m_filters.remove(item);
    else
        m_filters.clear(m_filters.filterOf(node->data(0, Qt::UserRole + 1).toString()));
    rebuildFilterTree();
    // Any deletion makes the next run rebuild the subset.
    FactTableNeedsUpdating = true;
}

void TRptDetailForm::PropButtonClick()
{
    const bool analysis = Actions->currentWidget() == AnalysisPage;
    const QString report = selectedReport(analysis ? NavList : ReportList);
    // Without a selection, the message is shown and the dialog still opens empty, as for a new
    // report.
    TRegRptForm dialog(m_context, this);
    if (report.isEmpty())
        Dialogs::showMessage(analysis ? noViewSelected : noReportSelected);
    else
        dialog.LoadReport(report);
    Dialogs::execModal(&dialog);
}

void TRptDetailForm::NewButtonClick()
{
    TRegRptForm dialog(m_context, this);
    Dialogs::execModal(&dialog);
}

void TRptDetailForm::SpeedButton1Click()
{
    TAnzOptForm dialog(this);
    Dialogs::execModal(&dialog);
    // After the preferences dialog, the settings are read again and the subset is rebuilt at the
    // next run, whether or not anything changed.
    readSettings();
    FactTableNeedsUpdating = true;
}

void TRptDetailForm::SpeedButton2Click()
{
    hide();
    // Only this button sets UserHid. Hiding during a run or by closing the window does not.
    UserHid = QStringLiteral("Y");
}

bool TRptDetailForm::event(QEvent *event)
{
    if (event->type() == QEvent::WindowActivate)
        bringNavigationToFront();
    return QWidget::event(event);
}

// The navigation window comes to the front of the main window's children with this one.
void TRptDetailForm::bringNavigationToFront()
{
    TRptSelForm *navigation = navigationWindow();
    auto *child = navigation ? qobject_cast<QMdiSubWindow *>(navigation->parentWidget()) : nullptr;
    QMdiArea *area = child ? child->mdiArea() : nullptr;
    // The navigation window is activated only when it is not already the active child.
    if (area && area->currentSubWindow() != child)
        area->setActiveSubWindow(child);
}

void TRptDetailForm::closeEvent(QCloseEvent *event)
{
    // Closing only hides the window. The session's host objects are released by closeSession
    // alone.
    event->ignore();
    hide();
}

bool TRptDetailForm::eventFilter(QObject *watched, QEvent *event)
{
    // The Delete key on the tree acts as the Delete button, and the key press is consumed.
    if (watched == FilterTree && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Delete) {
        DelButtonClick();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void TRptDetailForm::closeSession()
{
    // The session is closed once; later calls do nothing.
    if (m_closed)
        return;
    m_closed = true;
    // A failed save is reported, and the host objects are still dropped.
    if (!SessionFilters::save(m_filters))
        Dialogs::showMessage(QStringLiteral("The filters of this session could not be saved."));
    status(QStringLiteral("Closing session . . ."));
    // Navigation objects come before the subset drop, as in UpdateFactTable.
    QStringList closing = TempTables;
    if (!FactTableDrop.isEmpty())
        closing << FactTableDrop;
    if (!closing.isEmpty()) {
        status(QStringLiteral("Closing data set . . ."));
        runQueue(closing, false);
    }
    TempTables.clear();
    FactTableDrop.clear();
    m_status.reset();
}
