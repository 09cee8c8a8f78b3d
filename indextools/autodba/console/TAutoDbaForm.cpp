/*
 * Builds the Autonomic DBA window and drives it: the tree on the left picks a view or an action,
 * the grid on the right shows rows loaded from a layout and a statement, and the status bar counts
 * advice by benefit. A tree click goes through PanelViewClick to dispatch, which tries
 * showViewNode and then runActionNode. Views end in ChangeDlo, which rebuilds the grid's columns,
 * refreshes it and puts the kept sort back; actions first put the tree selection back on the node
 * shown before. CurSelect and Subsetted decide whether a click reloads and what the caption reads.
 * m_loadingRows and HandlingMouseUp stop check-state changes made by loading, link clicks or the
 * toggle handler itself from being taken as user toggles.
 */
#include "indextools/autodba/console/TAutoDbaForm.h"

#include "clientshell/MenuBuilder.h"
#include "clientshell/TGettingStarted.h"
#include "clientshell/widgets/TBsDataGrid.h"
#include "hostaccess/TBsResults.h"
#include "indextools/autodba/console/AdviceCounts.h"
#include "indextools/autodba/console/AdviceLinks.h"
#include "indextools/autodba/console/AdviceStatusBar.h"
#include "indextools/autodba/console/AutoDbaCommands.h"
#include "indextools/autodba/console/AutoDbaHints.h"
#include "indextools/autodba/console/AutoDbaTree.h"
#include "indextools/autodba/console/AutoDbaViews.h"
#include "indextools/autodba/console/IndexPtfs.h"
#include "indextools/autodba/console/KeptSort.h"
#include "indextools/autodba/console/TCreateIndexFeedback.h"
#include "indextools/autodba/console/TSubsetFields.h"
#include "indextools/autodba/console/TUnusedIndexFeedback.h"
#include "platform/Application.h"
#include "platform/Dialogs.h"
#include "platform/FamilyKey.h"
#include "platform/HintTimings.h"
#include "platform/InputFilter.h"
#include "platform/Registry.h"

#include <QDesktopServices>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QScopedValueRollback>
#include <QShortcut>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Appended to the caption while a subset is shown; SubsetByFieldClick adds it only if the title
// lacks it, so repeated subsets never stack it.
const QString subsetMark = QStringLiteral(" - subset view");

} // namespace

TAutoDbaForm::TAutoDbaForm(ToolContext context, std::unique_ptr<AutoDbaActions> actions, QWidget *parent)
    : QWidget(parent)
    , m_context(std::move(context))
    , m_actions(actions ? std::move(actions) : std::make_unique<AutoDbaActions>())
{
    setObjectName(QStringLiteral("AutoDbaForm"));
    setAttribute(Qt::WA_DeleteOnClose);
    openUrl = [](const QUrl &url) { return QDesktopServices::openUrl(url); };
    // Both timings are saved before the pause is shortened to 100, and the destructor writes the
    // saved values back.
    defaultHintHidePause = HintTimings::hidePause();
    defaultHintPause = HintTimings::pause();
    HintTimings::setPause(100);
    // The order matters: createMenu attaches the popup to AutoDbaGrid, which createRightPanel
    // makes, and the layouts below use the widgets that all three create.
    createTree();
    createRightPanel();
    createMenu();
    auto *panes = new QHBoxLayout;
    panes->setSpacing(0);
    panes->addWidget(Panel1);
    panes->addWidget(PanelView, 1);
    panes->addWidget(RightPanel, 3);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addLayout(panes, 1);
    layout->addWidget(StatusBar1);
    // Width is 1000, or the layout's minimum width when that is larger; height is 600.
    resize(std::max(1000, minimumSizeHint().width()), 600);

    // The busy cursor lasts until the constructor returns, which covers the first load in
    // ChangeDlo.
    const Application::BusyCursor busy;
    // CurSelect is set before updateCaption so the title names this node; it also equals the
    // tree's current item, so a click on it while not subsetted does nothing.
    CurSelect = node(QStringLiteral("View advice/All advised"));
    PanelView->setCurrentItem(CurSelect);
    updateCaption();
    // ChangeDlo below replaces this with the distinct columns it derives from the layout's own
    // column names.
    AutoDbaGrid->DistinctColumns = {QStringLiteral("ADVID")};
    AutoDbaGrid->System = m_context.connection;
    ChangeDlo(AutoDbaViews::adviceLayout(), AutoDbaViews::allAdvisedSql(), false);
}

TAutoDbaForm::~TAutoDbaForm()
{
    HintTimings::setHidePause(defaultHintHidePause);
    HintTimings::setPause(defaultHintPause);
}

void TAutoDbaForm::createTree()
{
    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    SpeedButton1 = new QToolButton(Panel1);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setToolTip(QStringLiteral("Hide/Show"));
    SpeedButton1->setIcon(style()->standardIcon(QStyle::SP_ArrowLeft));
    // Each click flips the tree's visibility; `display` tracks the state.
    connect(SpeedButton1, &QToolButton::clicked, this, &TAutoDbaForm::SpeedButton1Click);
    auto *panelLayout = new QVBoxLayout(Panel1);
    panelLayout->setContentsMargins(1, 1, 1, 1);
    panelLayout->addWidget(SpeedButton1);
    panelLayout->addStretch();

    PanelView = new AutoDbaTree(this);
    // The viewport's filter receives mouse moves and tooltip events, and the tree's own filter
    // receives key presses and releases; eventFilter handles both.
    PanelView->viewport()->installEventFilter(this);
    PanelView->installEventFilter(this);
    // The clicked item becomes `underMouse`, which PanelViewClick compares with the current item
    // while a subset is shown.
    connect(PanelView, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *item) { PanelViewClick(item); });
}

void TAutoDbaForm::createRightPanel()
{
    RightPanel = new QWidget(this);
    RightPanel->setObjectName(QStringLiteral("RightPanel"));
    AutoDbaGrid = new TBsDataGrid(RightPanel);
    AutoDbaGrid->setObjectName(QStringLiteral("AutoDbaGrid"));
    AutoDbaGrid->setMultiSelect(true);
    AutoDbaGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    AutoDbaGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The URL lambda calls the openUrl member when a link is opened, so replacing openUrl after
    // construction still takes effect.
    m_links = new AdviceLinks(AutoDbaGrid, [this] { return selectedRows(); },
                              [this](const QUrl &url) { return openUrl(url); });
    // The grid's viewport reports mouse moves, which drive link hovering, and releases, which
    // drive link clicks; eventFilter routes both.
    AutoDbaGrid->viewport()->installEventFilter(this);
    // The grid keeps its default font unless the context supplies one that differs from a default
    // QFont.
    if (m_context.gridFont != QFont())
        AutoDbaGrid->setFont(m_context.gridFont);
    AutoDbaGrid->setStyleSheet(QStringLiteral("QTableView { background-color: %1; }").arg(m_context.gridColor.name()));
    // Only changes that include the check-state role count, and only the first row of the changed
    // range is passed on.
    connect(AutoDbaGrid->model(), &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex &first, const QModelIndex &, const QList<int> &roles) {
                if (roles.contains(Qt::CheckStateRole))
                    checkStateChanged(first.row());
            });

    StatusBar1 = new AdviceStatusBar(this);

    auto *layout = new QVBoxLayout(RightPanel);
    layout->setContentsMargins(0, 0, 0, 0);
    // The switch is optional; it starts hidden, and updateCaption shows it only while the
    // Permissions node is selected.
    offSwitch = m_actions->createPermissionSwitch(*this);
    if (offSwitch) {
        offSwitch->setParent(RightPanel);
        layout->addWidget(offSwitch);
        offSwitch->hide();
    }
    layout->addWidget(AutoDbaGrid, 1);
}

void TAutoDbaForm::createMenu()
{
    m_menu = MenuBuilder(this).popup(QStringLiteral("RightClickMenu"), AutoDbaCommands::popup(*this));
    addKeys();
    // Before each popup opens, the actions object decides which items are enabled for the current
    // view and rows.
    connect(m_menu, &QMenu::aboutToShow, this, [this] { m_actions->RightClickMenuPopup(*this); });
    AutoDbaGrid->setPopupMenu(m_menu);
}

// A popup item's key runs it only where the item is enabled for the view and rows shown
// now, whether or not the popup has opened: the menu shows the key, the window takes it.
void TAutoDbaForm::addKeys()
{
    // Only items that carry a shortcut get a window-level key.
    for (QAction *item : m_menu->actions()) {
        if (item->shortcut().isEmpty())
            continue;
        auto *key = new QShortcut(item->shortcut(), this);
        // This context makes the key fire only while focus is inside this form or one of its
        // children.
        key->setContext(Qt::WidgetWithChildrenShortcut);
        connect(key, &QShortcut::activated, this, [this, item] {
            // Enabled states are recomputed here because a key can arrive without the popup's
            // aboutToShow having run.
            m_actions->enablePopupItems(*this);
            if (item->isEnabled())
                item->trigger();
        });
    }
}

QAction *TAutoDbaForm::popupItem(const QString &name) const
{
    // Looks up the action among the menu's children by object name; the result is null when no
    // child has that name.
    return m_menu->findChild<QAction *>(name);
}

void TAutoDbaForm::runAction(AutoDbaAction action)
{
    m_actions->run(action, *this);
}

QTreeWidgetItem *TAutoDbaForm::node(const QString &path) const
{
    return PanelView->node(path);
}

QList<int> TAutoDbaForm::selectedRows() const
{
    QList<int> rows;
    // Qt lists one index for each fully selected row, in selection order; sorting makes the list
    // ascending.
    for (const QModelIndex &index : AutoDbaGrid->selectionModel()->selectedRows())
        rows << index.row();
    std::sort(rows.begin(), rows.end());
    return rows;
}

QString TAutoDbaForm::statusText(int panel) const
{
    return StatusBar1->text(panel);
}

void TAutoDbaForm::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Queuing FormActivate lets the getting-started prompt open only after the window has been
    // shown; FormActivate checks the flag again because several show events can queue it before it
    // runs.
    if (!ShowedGettingStarted)
        QMetaObject::invokeMethod(this, &TAutoDbaForm::FormActivate, Qt::QueuedConnection);
}

void TAutoDbaForm::FormActivate()
{
    if (ShowedGettingStarted)
        return;
    ShowedGettingStarted = true;
    // The prompt opens only when TGettingStarted says it should; the flag is set either way, so
    // later shows never ask again.
    if (TGettingStarted::shouldAsk()) {
        TGettingStarted prompt(this);
        Dialogs::execModal(&prompt);
    }
    PanelView->scrollToTop();
}

void TAutoDbaForm::updateCaption()
{
    // For example, "Autonomic DBA - All advised", or "Autonomic DBA - All advised - subset view"
    // while Subsetted is true.
    QString caption = QStringLiteral("Autonomic DBA - ") + (CurSelect ? CurSelect->text(0) : QString());
    if (Subsetted)
        caption += subsetMark;
    setWindowTitle(caption);
    if (offSwitch)
        offSwitch->setVisible(CurSelect && CurSelect->text(0) == QLatin1String("Permissions"));
}

void TAutoDbaForm::PanelViewClick(QTreeWidgetItem *underMouse)
{
    QTreeWidgetItem *selected = PanelView->currentItem();
    if (!selected)
        return;
    // Reloading the current node is skipped unless a subset is shown. While subsetted, a click on
    // the current node reloads it unsubsetted, but a click whose item under the mouse differs from
    // the selected one is ignored.
    if ((selected == CurSelect && !Subsetted) || (Subsetted && underMouse != selected))
        return;
    // CurSelect moves before dispatch; `previous` lets a refused view or an action put the
    // selection back.
    QTreeWidgetItem *previous = CurSelect;
    CurSelect = selected;
    dispatch(previous);
}

void TAutoDbaForm::dispatch(QTreeWidgetItem *previous)
{
    // The caption changes only when one of the two handles the node; a node that is neither a view
    // nor an action stays as CurSelect with the grid unchanged.
    if (showViewNode(previous) || runActionNode(previous))
        updateCaption();
}

void TAutoDbaForm::restoreNode(QTreeWidgetItem *previous)
{
    CurSelect = previous;
    PanelView->setCurrentItem(previous);
}

// True when the node is a view node (shown, or refused and gone back).
bool TAutoDbaForm::showViewNode(QTreeWidgetItem *previous)
{
    AutoDbaViews::View view;
    if (!AutoDbaViews::viewOf(CurSelect->text(0), AutoDbaTree::parentText(CurSelect), &view))
        return false;
    // The privilege is checked only when the view names one and the context supplies a checker; a
    // refusal shows the view's message and restores the previous node.
    if (!view.privilege.isEmpty() && m_context.checkPriv && !m_context.checkPriv(view.privilege)) {
        Dialogs::showMessage(view.refusal);
        restoreNode(previous);
        return true;
    }
    // Views of the first category also require the index PTFs; when they are missing, the previous
    // node is restored and the grid stays unchanged.
    if (AutoDbaViews::categoryByNode(CurSelect->text(0)) == &AutoDbaViews::categories().first()
        && !CheckIndexPtfs()) {
        restoreNode(previous);
        return true;
    }
    // ChangeDlo clears Subsetted, so choosing any view drops a subset.
    ChangeDlo(view.layout, view.sql, view.checkBoxes);
    return true;
}

// A node reached with the keys shows its view as a click does; an action runs only on
// a click or Enter, never on the way through the tree.
void TAutoDbaForm::PanelViewKeyUp(const QKeyEvent &key)
{
    QTreeWidgetItem *current = PanelView->currentItem();
    AutoDbaViews::View view;
    // Auto-repeated releases, the node already shown and nodes without a view are ignored, so
    // holding an arrow key loads one view when the key is let go.
    if (key.isAutoRepeat() || !current || current == CurSelect
        || !AutoDbaViews::viewOf(current->text(0), AutoDbaTree::parentText(current), &view))
        return;
    PanelViewClick(current);
}

bool TAutoDbaForm::runActionNode(QTreeWidgetItem *previous)
{
    const QString text = CurSelect->text(0);
    const QString parent = AutoDbaTree::parentText(CurSelect);
    AutoDbaAction action;
    // "Subset by field" under "View advice" is handled by this form, not through actionOf.
    const bool subset = parent == QLatin1String("View advice") && text == QLatin1String("Subset by field");
    if (!subset && !AutoDbaTree::actionOf(CurSelect, &action))
        return false;
    // The grid still shows the previous view, so the tree goes back to that node before the action
    // runs on the grid's rows.
    restoreNode(previous);
    if (subset)
        SubsetByFieldClick();
    else
        runAction(action);
    return true;
}

void TAutoDbaForm::SetCorrectPermissionsView()
{
    AutoDbaViews::View view;
    // The return value is not checked: the Permissions view is looked up by its fixed node and
    // parent texts.
    AutoDbaViews::viewOf(QStringLiteral("Permissions"), QStringLiteral("Configure Autonomic DBA"), &view);
    ChangeDlo(view.layout, view.sql, view.checkBoxes);
}

void TAutoDbaForm::ChangeDlo(const QString &layout, const QString &sql, bool checkBoxes)
{
    // m_loadingRows stays true until this function returns and then gets its old value back, so
    // check states set by the load never reach permissionToggled.
    const QScopedValueRollback loading(m_loadingRows, true);
    // Only the layout's columns: the grid's refresh below gives the results its
    // connection and statement.
    auto results = std::make_unique<TBsResults>();
    results->SetDlo(layout);
    QStringList names;
    for (const auto &column : results->ColList)
        names << column->Name;
    AutoDbaGrid->DistinctColumns = AutoDbaViews::distinctColumns(names);
    AutoDbaGrid->setCheckboxes(checkBoxes);
    AutoDbaGrid->fillCheckBoxValues({QStringLiteral("CVALUE"), QStringLiteral("*YES")});

    // The user's sort is captured before the grid is exchanged and applied again after the
    // refresh.
    const KeptSort sort = KeptSort::of(*AutoDbaGrid, layout);
    AutoDbaGrid->System = m_context.connection;
    AutoDbaGrid->SQL = sql;
    // After release, the unique_ptr no longer deletes the results; Exchange receives the raw
    // pointer.
    AutoDbaGrid->Exchange(layout, results.release(), true);
    // The status bar shows only for layouts with an ADVCOUNT column, and RefreshClick fills its
    // counts only while it is shown.
    StatusBar1->setVisible(AutoDbaGrid->ResultSet()->FindColumn(QStringLiteral("ADVCOUNT")) != nullptr);
    // Cleared before the refresh; SubsetByFieldClick sets it again after ChangeDlo returns.
    Subsetted = false;
    RefreshClick();
    sort.restore(*AutoDbaGrid);
}

int TAutoDbaForm::AutoDbaRowLimit()
{
    const QString name = QStringLiteral("AUTODBA_ROW_LIMIT");
    Registry family;
    // If the family key cannot be opened, the default of 5000 is used without writing anything.
    if (!family.openKey(FamilyKey::path(), true))
        return 5000;
    // On the first run the default 5000 is written, so later reads find a stored value.
    if (!family.valueExists(name))
        family.writeInteger(name, 5000);
    return family.readInteger(name, 5000);
}

void TAutoDbaForm::RefreshClick()
{
    // This guard nests within ChangeDlo's; each one restores the value it found, so the flag stays
    // true until the outer guard ends.
    const QScopedValueRollback loading(m_loadingRows, true);
    AutoDbaGrid->RowLimit = AutoDbaRowLimit();
    RunCommand(AutoDbaGrid, QStringLiteral("advice grid refresh"));
    if (!StatusBar1->isHidden())
        SetStatusBarStats();
}

bool TAutoDbaForm::ProceedWithRequest()
{
    // Returns false without a message while the input filter is installed.
    if (InputFilter::isInstalled())
        return false;
    if (selectedRows().isEmpty()) {
        Dialogs::showMessage(QStringLiteral("Please select (highlight) a row first."));
        return false;
    }
    return true;
}

bool TAutoDbaForm::CheckIndexPtfs()
{
    // Without a PTF checker in the context, a checker is passed that answers false for every PTF.
    return IndexPtfs::check(m_context.as400Version, m_context.checkPtf ? m_context.checkPtf
                                                                              : [](const QString &, const QString &) {
                                                                                    return false;
                                                                                });
}

QString TAutoDbaForm::GetAdviceCount()
{
    return AdviceCounts::total(m_context.connection, AutoDbaGrid->DloPath, AutoDbaGrid->SQL);
}

void TAutoDbaForm::SetStatusBarStats()
{
    const TBsResults *results = AutoDbaGrid->ResultSet();
    const AdviceCounts::ByBenefit counts = AdviceCounts::byBenefit(*results);
    // One message per refresh, however many rows carry an unknown benefit.
    if (const QString unknown = AdviceCounts::unrecognisedMessage(counts); !unknown.isEmpty())
        Dialogs::showMessage(unknown);
    // The status bar receives, in this order: the total advice count from the host, the rows
    // shown, then the high, medium and low counts.
    const QStringList values = {GetAdviceCount(), QString::number(results->rowCount()), QString::number(counts.high),
                                QString::number(counts.medium), QString::number(counts.low)};
    StatusBar1->showCounts(values);
}

QString TAutoDbaForm::ComputeHint() const
{
    return HoverNode ? AutoDbaHints::forNode(HoverNode->text(0)) : QString();
}

void TAutoDbaForm::PanelViewMouseMove(const QPoint &pos)
{
    // The tooltip is cleared on every move, so a node without a hint leaves no stale tip.
    PanelView->setToolTip(QString());
    QTreeWidgetItem *item = PanelView->itemAt(pos);
    // Moving within the same node, or onto another node with the same text, shows no new hint.
    if (!item || (HoverNode && (item == HoverNode || item->text(0) == HoverNode->text(0))))
        return;
    HoverNode = item;
    // The hide pause is lengthened to 30000 while a node's hint is shown; the destructor restores
    // the saved value.
    HintTimings::setHidePause(30000);
    const QString hint = ComputeHint();
    PanelView->setToolTip(hint);
    if (!hint.isEmpty())
        HintTimings::showHint(PanelView->viewport()->mapToGlobal(pos), hint, PanelView);
}

bool TAutoDbaForm::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == PanelView->viewport() && event->type() == QEvent::MouseMove) {
        PanelViewMouseMove(static_cast<QMouseEvent *>(event)->position().toPoint());
    } else if (watched == PanelView->viewport() && event->type() == QEvent::ToolTip) {
        // The tree's own item tips are off: they would replace the node's hint with none.
        return true;
    } else if (watched == PanelView && event->type() == QEvent::KeyPress
               && (static_cast<QKeyEvent *>(event)->key() == Qt::Key_Return
                   || static_cast<QKeyEvent *>(event)->key() == Qt::Key_Enter)) {
        // Return and Enter act as a click on the current node and are consumed, so the tree does
        // not handle them itself.
        PanelViewClick(PanelView->currentItem());
        return true;
    } else if (watched == PanelView && event->type() == QEvent::KeyRelease) {
        PanelViewKeyUp(*static_cast<QKeyEvent *>(event));
    } else if (watched == AutoDbaGrid->viewport() && event->type() == QEvent::MouseMove) {
        m_links->mouseMoved(static_cast<QMouseEvent *>(event)->position().toPoint());
    } else if (watched == AutoDbaGrid->viewport() && event->type() == QEvent::MouseButtonRelease) {
        gridMouseUp(static_cast<QMouseEvent *>(event)->position().toPoint());
    }
    // Events not consumed above, including those already handled, go on to the base filter.
    return QWidget::eventFilter(watched, event);
}

void TAutoDbaForm::SpeedButton1Click()
{
    // Flips the tree's visibility; `display` tracks the state.
    PanelView->setVisible(!display);
    display = !display;
}

void TAutoDbaForm::gridMouseUp(const QPoint &pos)
{
    // Releases on an empty grid are ignored, as are releases that arrive while a link click is
    // still being handled.
    if (AutoDbaGrid->ResultSet()->rowCount() == 0 || HandlingMouseUp)
        return;
    // While the link click runs, check-state changes it causes are ignored by checkStateChanged.
    HandlingMouseUp = true;
    m_links->clicked(pos);
    HandlingMouseUp = false;
}

void TAutoDbaForm::checkStateChanged(int row)
{
    if (HandlingMouseUp || m_loadingRows)
        return;
    // Setting the flag stops check changes made by permissionToggled from re-entering this
    // handler.
    HandlingMouseUp = true;
    // The toggled row becomes the only selected row, so the actions see it as the selection.
    AutoDbaGrid->selectionModel()->select(AutoDbaGrid->model()->index(row, 0),
                                          QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    m_actions->permissionToggled(*this, row, AutoDbaGrid->isChecked(row));
    HandlingMouseUp = false;
}

QString TAutoDbaForm::linkPrefix()
{
    return AdviceLinks::prefix();
}

void TAutoDbaForm::Hyperlink(int column)
{
    m_links->open(column);
}

void TAutoDbaForm::SubsetByFieldClick()
{
    TBsResults *results = AutoDbaGrid->ResultSet();
    // An empty grid has no values to subset by, so the dialog does not open.
    if (results->rowCount() == 0) {
        Dialogs::showMessage(QStringLiteral("Cannot subset by fields when view is empty.  Refresh the view or run "
                                            "discovery to populate the advice table."));
        return;
    }
    QString sql;
    // On OK, the dialog writes the narrowed statement into `sql`.
    TSubsetFields dialog(this, results, &sql);
    if (Dialogs::execModal(&dialog) == QDialog::Rejected)
        return;
    // The same layout and check-box setting are reused with the new statement; ChangeDlo clears
    // Subsetted, so it is set again afterwards.
    ChangeDlo(AutoDbaGrid->DloPath, sql, AutoDbaGrid->checkboxes());
    Subsetted = true;
    // ChangeDlo does not update the caption, so the subset mark is appended here if the title
    // lacks it.
    if (!windowTitle().contains(subsetMark))
        setWindowTitle(windowTitle() + subsetMark);
}

void TAutoDbaForm::FeedbackClick()
{
    if (!ProceedWithRequest())
        return;
    // Feedback exists only for advice whose ACTDONE value is "Y".
    if (AutoDbaGrid->GetValue(QStringLiteral("ACTDONE")) != QLatin1String("Y")) {
        Dialogs::showMessage(QStringLiteral("You can only retrieve feedback on actions performed by Autonomic DBA. "
                                            "Please select executed action for feedback information."));
        return;
    }
    const QString category = AutoDbaGrid->GetValue(QStringLiteral("MSGCAT"));
    const qint32 advid = AutoDbaGrid->GetValue(QStringLiteral("ADVID")).toInt();
    // The category selects the feedback window; other categories get a message and no call is
    // made.
    if (category == QLatin1String("*UNUSEDIDX"))
        TUnusedIndexFeedback::open(this, m_context.connection, m_context.programLibrary, advid);
    else if (category == QLatin1String("*CRTINDEX"))
        TCreateIndexFeedback::open(this, m_context.connection, m_context.programLibrary, advid);
    else
        Dialogs::showMessage(QStringLiteral("Category ") + category + QStringLiteral(" is not executable, hence there is no ")
                             + QStringLiteral("feedback for it.  Select different category."));
}
