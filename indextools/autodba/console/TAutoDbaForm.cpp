#include "indextools/autodba/console/TAutoDbaForm.h"

#include "platform/FamilyKey.h"
#include "clientshell/TGettingStarted.h"
#include "clientshell/widgets/TBsDataGrid.h"
#include "clientshell/widgets/TThreadedProgressBar.h"
#include "hostaccess/HostQuery.h"
#include "hostaccess/TBsResults.h"
#include "hostaccess/TRunCmd.h"
#include "hostaccess/TRunSql.h"
#include "indextools/autodba/console/AutoDbaHints.h"
#include "indextools/autodba/console/CategoryPictures.h"
#include "indextools/autodba/console/AutoDbaViews.h"
#include "indextools/autodba/console/FeedbackCall.h"
#include "indextools/autodba/console/IndexPtfs.h"
#include "indextools/autodba/console/TCreateIndexFeedback.h"
#include "indextools/autodba/console/TSubsetFields.h"
#include "indextools/autodba/console/TUnusedIndexFeedback.h"
#include "platform/Application.h"
#include "platform/Dialogs.h"
#include "platform/HintTimings.h"
#include "platform/InputFilter.h"
#include "platform/Registry.h"

#include <QApplication>
#include <QDesktopServices>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QScopedValueRollback>
#include <QShortcut>
#include <QStyledItemDelegate>
#include <QToolButton>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>

namespace {

const QString moneyGreen = QStringLiteral("#C0DCC0");
const QString subsetMark = QStringLiteral(" - subset view");

struct TreeRoot
{
    QString text;
    QStringList children;
};

const QList<TreeRoot> &treeRoots()
{
    static const QList<TreeRoot> roots = {
        {QStringLiteral("View advice"),
         {QStringLiteral("All advised"), QStringLiteral("Implemented advice"), QStringLiteral("View undone actions"),
          QStringLiteral("View external advice"), QStringLiteral("Subset by field")}},
        {QStringLiteral("Configure Autonomic DBA"),
         {QStringLiteral("Thresholds"), QStringLiteral("Permissions"), QStringLiteral("Intervals"),
          QStringLiteral("Miscellaneous settings"), QStringLiteral("Default configuration")}},
        {QStringLiteral("Filters"),
         {QStringLiteral("Work with filters"), QStringLiteral("Add new filter"), QStringLiteral("Default filters")}},
        {QStringLiteral("Schedule"),
         {QStringLiteral("View scheduled actions"), QStringLiteral("Discover all"), QStringLiteral("Execute all actions"),
          QStringLiteral("Discover and execute all actions"), QStringLiteral("Undo all")}},
        {QStringLiteral("Execute now"),
         {QStringLiteral("Discover all"), QStringLiteral("Execute all actions"),
          QStringLiteral("Discover and execute all actions"), QStringLiteral("Undo all"),
          QStringLiteral("Clear advice table"), QStringLiteral("Ad-hoc discovery")}},
        {QStringLiteral("Logs"), {QStringLiteral("View action log"), QStringLiteral("View error log")}},
    };
    return roots;
}

// The action of a tree action node, by its parent's text and its own.
bool actionOfNode(const QString &parent, const QString &text, AutoDbaAction *action)
{
    using A = AutoDbaAction;
    static const QHash<QString, A> actions = {
        {QStringLiteral("Configure Autonomic DBA/Default configuration"), A::DefaultConfiguration},
        {QStringLiteral("Filters/Add new filter"), A::AddNewFilter},
        {QStringLiteral("Filters/Default filters"), A::DefaultFilters},
        {QStringLiteral("Schedule/Discover all"), A::ScheduleDiscoverAll},
        {QStringLiteral("Schedule/Execute all actions"), A::ScheduleExecuteAll},
        {QStringLiteral("Schedule/Discover and execute all actions"), A::ScheduleDiscoverAndExecuteAll},
        {QStringLiteral("Schedule/Undo all"), A::ScheduleUndoAll},
        {QStringLiteral("Execute now/Discover all"), A::DiscoverAll},
        {QStringLiteral("Execute now/Execute all actions"), A::ExecuteAll},
        {QStringLiteral("Execute now/Discover and execute all actions"), A::DiscoverAndExecuteAll},
        {QStringLiteral("Execute now/Undo all"), A::UndoAll},
        {QStringLiteral("Execute now/Clear advice table"), A::ClearAdviceTable},
        {QStringLiteral("Execute now/Ad-hoc discovery"), A::AdHocDiscovery},
    };
    const auto found = actions.constFind(parent + u'/' + text);
    if (found == actions.constEnd())
        return false;
    *action = *found;
    return true;
}

QString parentText(const QTreeWidgetItem *item)
{
    return item && item->parent() ? item->parent()->text(0) : QString();
}

// The nodes' pictures: standard icons drawn at 32 by 32, one per root's kind; the
// categories have their own.
QIcon nodeIcon(const QString &root, int depth)
{
    static const QHash<QString, QStyle::StandardPixmap> pictures = {
        {QStringLiteral("View advice"), QStyle::SP_FileDialogDetailedView},
        {QStringLiteral("Configure Autonomic DBA"), QStyle::SP_FileDialogListView},
        {QStringLiteral("Filters"), QStyle::SP_FileDialogContentsView},
        {QStringLiteral("Schedule"), QStyle::SP_BrowserReload},
        {QStringLiteral("Execute now"), QStyle::SP_MediaPlay},
        {QStringLiteral("Logs"), QStyle::SP_FileIcon},
    };
    return QApplication::style()->standardIcon(depth == 0 ? pictures.value(root, QStyle::SP_DirIcon)
                                                          : QStyle::SP_ArrowRight);
}

// Tree rows as high as the node pictures plus 4.
class NodeRowDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        if (const auto *view = qobject_cast<const QAbstractItemView *>(option.widget))
            size.setHeight(view->iconSize().height() + 4);
        return size;
    }
};

// Link cells: blue and underlined; other cells as the grid draws them.
class LinkDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        if (index.column() > 0 && option->text.contains(TAutoDbaForm::linkPrefix())) {
            option->font.setUnderline(true);
            option->palette.setColor(QPalette::Text, Qt::blue);
        }
    }
};

} // namespace

TAutoDbaForm::TAutoDbaForm(ToolContext context, std::unique_ptr<AutoDbaActions> actions, QWidget *parent)
    : QWidget(parent)
    , m_context(std::move(context))
    , m_actions(actions ? std::move(actions) : std::make_unique<AutoDbaActions>())
{
    setObjectName(QStringLiteral("AutoDbaForm"));
    setAttribute(Qt::WA_DeleteOnClose);
    openUrl = [](const QUrl &url) { return QDesktopServices::openUrl(url); };
    defaultHintHidePause = HintTimings::hidePause();
    defaultHintPause = HintTimings::pause();
    HintTimings::setPause(100);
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
    resize(std::max(1000, minimumSizeHint().width()), 600);

    const Application::BusyCursor busy;
    CurSelect = node(QStringLiteral("View advice/All advised"));
    PanelView->setCurrentItem(CurSelect);
    updateCaption();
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
    connect(SpeedButton1, &QToolButton::clicked, this, &TAutoDbaForm::SpeedButton1Click);
    auto *panelLayout = new QVBoxLayout(Panel1);
    panelLayout->setContentsMargins(1, 1, 1, 1);
    panelLayout->addWidget(SpeedButton1);
    panelLayout->addStretch();

    PanelView = new QTreeWidget(this);
    PanelView->setObjectName(QStringLiteral("PanelView"));
    PanelView->setHeaderHidden(true);
    PanelView->setIconSize(QSize(32, 32));
    PanelView->setItemDelegate(new NodeRowDelegate(PanelView));
    PanelView->setUniformRowHeights(true);
    PanelView->setMouseTracking(true);
    PanelView->viewport()->installEventFilter(this);
    PanelView->installEventFilter(this);
    for (const TreeRoot &root : treeRoots()) {
        auto *top = new QTreeWidgetItem(PanelView, {root.text});
        top->setIcon(0, nodeIcon(root.text, 0));
        for (const QString &child : root.children) {
            auto *item = new QTreeWidgetItem(top, {child});
            item->setIcon(0, nodeIcon(root.text, 1));
            if (child != QLatin1String("All advised") && child != QLatin1String("Implemented advice"))
                continue;
            for (const AutoDbaViews::Category &category : AutoDbaViews::categories())
                (new QTreeWidgetItem(item, {category.node}))->setIcon(0, CategoryPictures::of(category.msgcat));
        }
        const bool expanded = root.text == QLatin1String("View advice") || root.text == QLatin1String("Schedule")
                              || root.text == QLatin1String("Execute now");
        if (expanded)
            top->setExpanded(true);
    }
    node(QStringLiteral("View advice/All advised"))->setExpanded(true);
    PanelView->setMinimumWidth(treeWidth());
    connect(PanelView, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *item) { PanelViewClick(item); });
}

// Wide enough for every node's label at its depth, expanded or not, beside a scroll bar.
const QStringList &TAutoDbaForm::statusCaptions()
{
    static const QStringList captions = {QStringLiteral("Total advised:   "), QStringLiteral("Total displayed:   "),
                                         QStringLiteral("High:            "), QStringLiteral("Medium:          "),
                                         QStringLiteral("Low:             ")};
    return captions;
}

int TAutoDbaForm::treeWidth() const
{
    const QFontMetrics metrics(PanelView->font());
    int widest = 0;
    std::function<void(const QTreeWidgetItem *, int)> measure = [&](const QTreeWidgetItem *item, int depth) {
        const int label = metrics.horizontalAdvance(item->text(0)) + PanelView->iconSize().width() + 16;
        widest = std::max(widest, (depth + 1) * PanelView->indentation() + label);
        for (int i = 0; i < item->childCount(); ++i)
            measure(item->child(i), depth + 1);
    };
    for (int i = 0; i < PanelView->topLevelItemCount(); ++i)
        measure(PanelView->topLevelItem(i), 0);
    return widest + 2 * PanelView->frameWidth() + PanelView->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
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
    AutoDbaGrid->setItemDelegate(new LinkDelegate(AutoDbaGrid));
    AutoDbaGrid->setMouseTracking(true);
    AutoDbaGrid->viewport()->installEventFilter(this);
    if (m_context.gridFont != QFont())
        AutoDbaGrid->setFont(m_context.gridFont);
    AutoDbaGrid->setStyleSheet(QStringLiteral("QTableView { background-color: %1; }").arg(m_context.gridColor.name()));
    connect(AutoDbaGrid->model(), &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex &first, const QModelIndex &, const QList<int> &roles) {
                if (roles.contains(Qt::CheckStateRole))
                    checkStateChanged(first.row());
            });

    // Under the tree and the grid, so that its counts have the window's whole width.
    StatusBar1 = new QWidget(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setAutoFillBackground(true);
    StatusBar1->setStyleSheet(QStringLiteral("background-color: %1; font-family: Tahoma; font-weight: bold;").arg(moneyGreen));
    auto *bar = new QHBoxLayout(StatusBar1);
    bar->setContentsMargins(2, 2, 2, 2);
    for (int i = 0; i < 5; ++i) {
        auto *panel = new QLabel(StatusBar1);
        panel->setObjectName(QStringLiteral("Panel%1").arg(i));
        // Equal shares of the bar's width, each never narrower than its text.
        panel->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Preferred);
        bar->addWidget(panel, 1);
        m_panels << panel;
    }

    auto *layout = new QVBoxLayout(RightPanel);
    layout->setContentsMargins(0, 0, 0, 0);
    offSwitch = m_actions->createPermissionSwitch(*this);
    if (offSwitch) {
        offSwitch->setParent(RightPanel);
        layout->addWidget(offSwitch);
        offSwitch->hide();
    }
    layout->addWidget(AutoDbaGrid, 1);
}

QAction *TAutoDbaForm::addItem(QMenu *menu, const QString &name, const QString &caption, std::function<void()> handler)
{
    QAction *item = menu->addAction(caption);
    item->setObjectName(name);
    connect(item, &QAction::triggered, this, std::move(handler));
    return item;
}

void TAutoDbaForm::createMenu()
{
    using A = AutoDbaAction;
    m_menu = new QMenu(this);
    m_menu->setObjectName(QStringLiteral("RightClickMenu"));
    const auto action = [this](A which) { return [this, which] { runAction(which); }; };
    addItem(m_menu, QStringLiteral("Execute"), QStringLiteral("&Execute action"), action(A::Execute));
    QMenu *undo = m_menu->addMenu(QStringLiteral("&Undo"));
    undo->menuAction()->setObjectName(QStringLiteral("Undo"));
    addItem(undo, QStringLiteral("Inline2"), QStringLiteral("&Inline"), action(A::UndoInline));
    addItem(undo, QStringLiteral("Inbatch2"), QStringLiteral("In &batch"), action(A::UndoInBatch));
    addItem(undo, QStringLiteral("Schedule1"), QStringLiteral("&Schedule"), action(A::UndoSchedule));
    addItem(m_menu, QStringLiteral("Feedback"), QStringLiteral("&Feedback"), [this] { FeedbackClick(); });
    addItem(m_menu, QStringLiteral("Implemented"), QStringLiteral("&Mark as implemented"), action(A::Implemented));
    addItem(m_menu, QStringLiteral("DeleteAdvice"), QStringLiteral("&Delete advice"), action(A::DeleteAdvice));
    m_menu->addSeparator();
    addItem(m_menu, QStringLiteral("ConfigThreshold"), QStringLiteral("&Configure threshold"), action(A::ConfigThreshold));
    addItem(m_menu, QStringLiteral("ConfigInterval"), QStringLiteral("Configure &interval"), action(A::ConfigInterval));
    m_menu->addSeparator();
    addItem(m_menu, QStringLiteral("EditFilter"), QStringLiteral("Edit fil&ter"), action(A::EditFilter));
    addItem(m_menu, QStringLiteral("AddFilter"), QStringLiteral("&Add filter"), action(A::AddFilter))
        ->setShortcut(Qt::Key_Insert);
    addItem(m_menu, QStringLiteral("RemoveFilter"), QStringLiteral("Re&move filter"), action(A::RemoveFilter))
        ->setShortcut(Qt::Key_Delete);
    m_menu->addSeparator();
    addItem(m_menu, QStringLiteral("EditSchedule"), QStringLiteral("E&dit schedule"), action(A::EditSchedule));
    QMenu *add = m_menu->addMenu(QStringLiteral("Add sc&hedule"));
    add->menuAction()->setObjectName(QStringLiteral("AddSchedule"));
    addItem(add, QStringLiteral("AddScheduleDiscoverAll"), QStringLiteral("Discover all"), action(A::ScheduleDiscoverAll));
    addItem(add, QStringLiteral("AddScheduleExecuteAll"), QStringLiteral("Execute all actions"),
            action(A::ScheduleExecuteAll));
    addItem(add, QStringLiteral("AddScheduleDiscoverAndExecuteAll"), QStringLiteral("Discover and execute all actions"),
            action(A::ScheduleDiscoverAndExecuteAll));
    addItem(add, QStringLiteral("AddScheduleUndoAll"), QStringLiteral("Undo all"), action(A::ScheduleUndoAll));
    QMenu *remove = m_menu->addMenu(QStringLiteral("Rem&ove schedule"));
    remove->menuAction()->setObjectName(QStringLiteral("RemoveSchedule"));
    addItem(remove, QStringLiteral("RmvScdSelectedEntries"), QStringLiteral("Selected entries"),
            action(A::RemoveScheduleSelected));
    addItem(remove, QStringLiteral("RmvScdEntireDefinition"), QStringLiteral("Selected and any associated entries"),
            action(A::RemoveScheduleEntire));
    m_menu->addSeparator();
    addItem(m_menu, QStringLiteral("SubsetByField"), QStringLiteral("&Subset by field"), [this] { SubsetByFieldClick(); });
    addItem(m_menu, QStringLiteral("Refresh"), QStringLiteral("&Refresh"), [this] { RefreshClick(); })
        ->setShortcut(Qt::Key_F5);
    addKeys();
    connect(m_menu, &QMenu::aboutToShow, this, [this] { m_actions->RightClickMenuPopup(*this); });
    AutoDbaGrid->setPopupMenu(m_menu);
}

// A popup item's key runs it only where the item is enabled for the view and rows shown
// now, whether or not the popup has opened: the menu shows the key, the window takes it.
void TAutoDbaForm::addKeys()
{
    for (QAction *item : m_menu->actions()) {
        if (item->shortcut().isEmpty())
            continue;
        auto *key = new QShortcut(item->shortcut(), this);
        key->setContext(Qt::WidgetWithChildrenShortcut);
        connect(key, &QShortcut::activated, this, [this, item] {
            m_actions->enablePopupItems(*this);
            if (item->isEnabled())
                item->trigger();
        });
    }
}

QAction *TAutoDbaForm::popupItem(const QString &name) const
{
    return m_menu->findChild<QAction *>(name);
}

void TAutoDbaForm::runAction(AutoDbaAction action)
{
    m_actions->run(action, *this);
}

QTreeWidgetItem *TAutoDbaForm::node(const QString &path) const
{
    QTreeWidgetItem *current = nullptr;
    for (const QString &text : path.split(u'/')) {
        QTreeWidgetItem *next = nullptr;
        const int count = current ? current->childCount() : PanelView->topLevelItemCount();
        for (int i = 0; i < count && !next; ++i) {
            QTreeWidgetItem *candidate = current ? current->child(i) : PanelView->topLevelItem(i);
            if (candidate->text(0) == text)
                next = candidate;
        }
        if (!next)
            return nullptr;
        current = next;
    }
    return current;
}

QList<int> TAutoDbaForm::selectedRows() const
{
    QList<int> rows;
    for (const QModelIndex &index : AutoDbaGrid->selectionModel()->selectedRows())
        rows << index.row();
    std::sort(rows.begin(), rows.end());
    return rows;
}

QString TAutoDbaForm::statusText(int panel) const
{
    return m_panels.value(panel) ? m_panels.at(panel)->text() : QString();
}

void TAutoDbaForm::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!ShowedGettingStarted)
        QMetaObject::invokeMethod(this, &TAutoDbaForm::FormActivate, Qt::QueuedConnection);
}

void TAutoDbaForm::FormActivate()
{
    if (ShowedGettingStarted)
        return;
    ShowedGettingStarted = true;
    if (TGettingStarted::shouldAsk()) {
        TGettingStarted prompt(this);
        Dialogs::execModal(&prompt);
    }
    PanelView->scrollToTop();
}

void TAutoDbaForm::updateCaption()
{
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
    if ((selected == CurSelect && !Subsetted) || (Subsetted && underMouse != selected))
        return;
    QTreeWidgetItem *previous = CurSelect;
    CurSelect = selected;
    dispatch(previous);
}

void TAutoDbaForm::dispatch(QTreeWidgetItem *previous)
{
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
    if (!AutoDbaViews::viewOf(CurSelect->text(0), parentText(CurSelect), &view))
        return false;
    if (!view.privilege.isEmpty() && m_context.checkPriv && !m_context.checkPriv(view.privilege)) {
        Dialogs::showMessage(view.refusal);
        restoreNode(previous);
        return true;
    }
    if (AutoDbaViews::categoryByNode(CurSelect->text(0)) == &AutoDbaViews::categories().first()
        && !CheckIndexPtfs()) {
        restoreNode(previous);
        return true;
    }
    ChangeDlo(view.layout, view.sql, view.checkBoxes);
    return true;
}

// A node reached with the keys shows its view as a click does; an action runs only on
// a click or Enter, never on the way through the tree.
void TAutoDbaForm::PanelViewKeyUp(const QKeyEvent &key)
{
    QTreeWidgetItem *current = PanelView->currentItem();
    AutoDbaViews::View view;
    if (key.isAutoRepeat() || !current || current == CurSelect
        || !AutoDbaViews::viewOf(current->text(0), parentText(current), &view))
        return;
    PanelViewClick(current);
}

bool TAutoDbaForm::runActionNode(QTreeWidgetItem *previous)
{
    const QString text = CurSelect->text(0);
    const QString parent = parentText(CurSelect);
    AutoDbaAction action;
    const bool subset = parent == QLatin1String("View advice") && text == QLatin1String("Subset by field");
    if (!subset && !actionOfNode(parent, text, &action))
        return false;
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
    AutoDbaViews::viewOf(QStringLiteral("Permissions"), QStringLiteral("Configure Autonomic DBA"), &view);
    ChangeDlo(view.layout, view.sql, view.checkBoxes);
}

void TAutoDbaForm::ChangeDlo(const QString &layout, const QString &sql, bool checkBoxes)
{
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

    const TBsResults *old = AutoDbaGrid->ResultSet();
    const bool keepSort = layout == AutoDbaGrid->DloPath && AutoDbaGrid->LastSortedColumnIndex() >= 0 && old
                          && old->pSortColumn;
    const QString sortName = keepSort ? old->pSortColumn->Name : QString();
    const bool numDescending = keepSort && old->iNumSortOrder < 0;
    const bool charDescending = keepSort && old->iCharSortOrder < 0;
    const int image = AutoDbaGrid->isDescending() ? 0 : 1;

    AutoDbaGrid->System = m_context.connection;
    AutoDbaGrid->SQL = sql;
    AutoDbaGrid->Exchange(layout, results.release(), true);
    StatusBar1->setVisible(AutoDbaGrid->ResultSet()->FindColumn(QStringLiteral("ADVCOUNT")) != nullptr);
    Subsetted = false;
    RefreshClick();
    if (keepSort)
        carrySortOver(sortName, numDescending, charDescending, image);
}

void TAutoDbaForm::carrySortOver(const QString &columnName, bool numDescending, bool charDescending, int image)
{
    TBsResults *results = AutoDbaGrid->ResultSet();
    TBsColumn *column = results->FindColumn(columnName);
    if (!column || column->DataPos == TBsColumn::NotDescribed)
        return;
    int listIndex = -1;
    int visible = 0;
    for (const auto &candidate : results->ColList) {
        if (candidate.get() == column)
            listIndex = column->Visible ? visible : -1;
        visible += candidate->Visible ? 1 : 0;
    }
    if (listIndex < 0)
        return;
    AutoDbaGrid->SortNumDescending = numDescending;
    AutoDbaGrid->SortCharDescending = charDescending;
    results->SortNumDescending(numDescending);
    results->SortCharDescending(charDescending);
    results->SortColumn(column->DataPos, column);
    AutoDbaGrid->LoadData();
    AutoDbaGrid->SetSortIndicator(listIndex, image);
}

int TAutoDbaForm::AutoDbaRowLimit()
{
    const QString name = QStringLiteral("AUTODBA_ROW_LIMIT");
    Registry family;
    if (!family.openKey(FamilyKey::path(), true))
        return 5000;
    if (!family.valueExists(name))
        family.writeInteger(name, 5000);
    return family.readInteger(name, 5000);
}

void TAutoDbaForm::RefreshClick()
{
    const QScopedValueRollback loading(m_loadingRows, true);
    AutoDbaGrid->RowLimit = AutoDbaRowLimit();
    RunCommand(AutoDbaGrid, QStringLiteral("advice grid refresh"));
    if (!StatusBar1->isHidden())
        SetStatusBarStats();
}

namespace {

template<typename Job>
void runInBusyBox(QWidget *owner, Job *job, const QString &title)
{
    TThreadedProgressBar busy(owner, job);
    busy.setWindowTitle(QStringLiteral("Currently running ") + title + QStringLiteral(" ....."));
    Dialogs::execModal(&busy);
}

} // namespace

void TAutoDbaForm::RunCommand(TBsDataGrid *grid, const QString &title)
{
    runInBusyBox(this, grid, title);
}

void TAutoDbaForm::RunCommand(TRunSql *queue, const QString &title)
{
    runInBusyBox(this, queue, title);
}

void TAutoDbaForm::RunCommand(TRunCmd *queue, const QString &title)
{
    runInBusyBox(this, queue, title);
}

bool TAutoDbaForm::ProceedWithRequest()
{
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
    return IndexPtfs::check(m_context.as400Version, m_context.checkPtf ? m_context.checkPtf
                                                                              : [](const QString &, const QString &) {
                                                                                    return false;
                                                                                });
}

QString TAutoDbaForm::GetAdviceCount()
{
    const std::unique_ptr<TBsResults> count
        = HostQuery::select(m_context.connection, AutoDbaViews::adviceCountSql(AutoDbaGrid->DloPath, AutoDbaGrid->SQL));
    if (count->rowCount() == 0 || !count->FindColumn(QStringLiteral("TTLADVICE")))
        return QStringLiteral(" ");
    return count->GetValue(QStringLiteral("TTLADVICE"), 0);
}

void TAutoDbaForm::SetStatusBarStats()
{
    const TBsResults *results = AutoDbaGrid->ResultSet();
    int counts[3] = {0, 0, 0};
    QStringList unrecognised;
    const TBsColumn *benefit = results->FindColumn(QStringLiteral("ADVBENEFIT"));
    for (int row = 0; benefit && row < results->rowCount(); ++row) {
        const QString value = results->value(*benefit, row);
        const int level = value.toInt();
        if ((value == QLatin1String("1") || value == QLatin1String("2") || value == QLatin1String("3")))
            ++counts[level - 1];
        else if (!unrecognised.contains(value))
            unrecognised << value;
    }
    // One message per refresh, however many rows carry an unknown benefit.
    if (!unrecognised.isEmpty())
        Dialogs::showMessage(QStringLiteral("Priority ") + unrecognised.join(QStringLiteral(", "))
                             + QStringLiteral(" is unrecognized. Report error to Quillantrex Technology support."));
    const QStringList values = {GetAdviceCount(), QString::number(results->rowCount()), QString::number(counts[0]),
                                QString::number(counts[1]), QString::number(counts[2])};
    for (int i = 0; i < m_panels.size(); ++i)
        m_panels[i]->setText(statusCaptions().at(i) + values.at(i));
}

QString TAutoDbaForm::ComputeHint() const
{
    return HoverNode ? AutoDbaHints::forNode(HoverNode->text(0)) : QString();
}

void TAutoDbaForm::PanelViewMouseMove(const QPoint &pos)
{
    PanelView->setToolTip(QString());
    QTreeWidgetItem *item = PanelView->itemAt(pos);
    if (!item || (HoverNode && (item == HoverNode || item->text(0) == HoverNode->text(0))))
        return;
    HoverNode = item;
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
        PanelViewClick(PanelView->currentItem());
        return true;
    } else if (watched == PanelView && event->type() == QEvent::KeyRelease) {
        PanelViewKeyUp(*static_cast<QKeyEvent *>(event));
    } else if (watched == AutoDbaGrid->viewport() && event->type() == QEvent::MouseMove) {
        gridMouseMove(static_cast<QMouseEvent *>(event)->position().toPoint());
    } else if (watched == AutoDbaGrid->viewport() && event->type() == QEvent::MouseButtonRelease) {
        gridMouseUp(static_cast<QMouseEvent *>(event)->position().toPoint());
    }
    return QWidget::eventFilter(watched, event);
}

void TAutoDbaForm::SpeedButton1Click()
{
    PanelView->setVisible(!display);
    display = !display;
}

bool TAutoDbaForm::isLinkCell(int row, int column) const
{
    return row >= 0 && column > 0 && AutoDbaGrid->cellText(row, column).contains(linkPrefix());
}

void TAutoDbaForm::gridMouseMove(const QPoint &pos)
{
    const QModelIndex cell = AutoDbaGrid->indexAt(pos);
    if (cell.isValid() && isLinkCell(cell.row(), cell.column()))
        AutoDbaGrid->viewport()->setCursor(Qt::PointingHandCursor);
    else if (AutoDbaGrid->viewport()->cursor().shape() == Qt::PointingHandCursor)
        AutoDbaGrid->viewport()->unsetCursor();
}

void TAutoDbaForm::gridMouseUp(const QPoint &pos)
{
    if (AutoDbaGrid->ResultSet()->rowCount() == 0 || HandlingMouseUp)
        return;
    HandlingMouseUp = true;
    const QModelIndex cell = AutoDbaGrid->indexAt(pos);
    const QList<int> rows = selectedRows();
    if (cell.isValid() && !rows.isEmpty() && isLinkCell(rows.first(), cell.column()))
        Hyperlink(cell.column());
    HandlingMouseUp = false;
}

void TAutoDbaForm::checkStateChanged(int row)
{
    if (HandlingMouseUp || m_loadingRows)
        return;
    HandlingMouseUp = true;
    AutoDbaGrid->selectionModel()->select(AutoDbaGrid->model()->index(row, 0),
                                          QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    m_actions->permissionToggled(*this, row, AutoDbaGrid->isChecked(row));
    HandlingMouseUp = false;
}

QString TAutoDbaForm::linkPrefix()
{
    Registry family;
    const QString fallback = QStringLiteral("https://www.quillantrex.com/");
    return family.openKeyReadOnly(FamilyKey::path())
               ? family.readString(QStringLiteral("AUTODBA_LINK_PREFIX"), fallback)
               : fallback;
}

void TAutoDbaForm::Hyperlink(int column)
{
    for (const int row : selectedRows()) {
        const QString text = AutoDbaGrid->cellText(row, column).trimmed();
        const QUrl url(text, QUrl::StrictMode);
        // Only web addresses open; anything else in a cell could start a program.
        const bool web = url.isValid() && (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https"));
        if (!web || !openUrl(url)) {
            Dialogs::showMessage(QStringLiteral("The address ") + text + QStringLiteral(" could not be opened."));
            return;
        }
    }
}

void TAutoDbaForm::SubsetByFieldClick()
{
    TBsResults *results = AutoDbaGrid->ResultSet();
    if (results->rowCount() == 0) {
        Dialogs::showMessage(QStringLiteral("Cannot subset by fields when view is empty.  Refresh the view or run "
                                            "discovery to populate the advice table."));
        return;
    }
    QString sql;
    TSubsetFields dialog(this, results, &sql);
    if (Dialogs::execModal(&dialog) == QDialog::Rejected)
        return;
    ChangeDlo(AutoDbaGrid->DloPath, sql, AutoDbaGrid->checkboxes());
    Subsetted = true;
    if (!windowTitle().contains(subsetMark))
        setWindowTitle(windowTitle() + subsetMark);
}

void TAutoDbaForm::FeedbackClick()
{
    if (!ProceedWithRequest())
        return;
    if (AutoDbaGrid->GetValue(QStringLiteral("ACTDONE")) != QLatin1String("Y")) {
        Dialogs::showMessage(QStringLiteral("You can only retrieve feedback on actions performed by Autonomic DBA. "
                                            "Please select executed action for feedback information."));
        return;
    }
    const QString category = AutoDbaGrid->GetValue(QStringLiteral("MSGCAT"));
    if (category == QLatin1String("*UNUSEDIDX"))
        UnusedIndexFeedback();
    else if (category == QLatin1String("*CRTINDEX"))
        CreateIndexFeedback();
    else
        Dialogs::showMessage(QStringLiteral("Category ") + category + QStringLiteral(" is not executable, hence there is no ")
                             + QStringLiteral("feedback for it.  Select different category."));
}

void TAutoDbaForm::UnusedIndexFeedback()
{
    FeedbackCall::UnusedIndex answer;
    if (!FeedbackCall::unusedIndex(m_context.connection, m_context.programLibrary,
                                   AutoDbaGrid->GetValue(QStringLiteral("ADVID")).toInt(), &answer))
        return;
    TUnusedIndexFeedback window(this);
    window.Maint = answer.maint;
    window.Unused = answer.unused;
    window.Threshold = answer.threshold;
    window.Valid = answer.valid;
    window.Percent = answer.percent;
    window.FormActivate();
    Dialogs::execModal(&window);
}

void TAutoDbaForm::CreateIndexFeedback()
{
    FeedbackCall::CreateIndex answer;
    if (!FeedbackCall::createIndex(m_context.connection, m_context.programLibrary,
                                   AutoDbaGrid->GetValue(QStringLiteral("ADVID")).toInt(), &answer))
        return;
    TCreateIndexFeedback window(this);
    window.DaysSinceLastUse = answer.daysSinceUse;
    window.TimesUsedByQuery = answer.queryUseCount;
    window.TimesUsedByQueryForStats = answer.queryStatCount;
    window.DaysUsed = answer.daysUsed;
    window.DaysSinceCreation = answer.daysSinceCreation;
    window.FormActivate();
    Dialogs::execModal(&window);
}
