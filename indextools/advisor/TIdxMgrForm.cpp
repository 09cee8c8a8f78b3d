/*
 * Builds the index manager window: a tree of nodes on the left, each owning a `TRootObj`, a
 * multi-select grid on the right that shows the current node's result set, and a status line.
 * Menus, buttons and popups share handlers that check privileges, record the current node, let its
 * object act, then call `RefreshAdvisor`. That rebuild deletes and reloads each root's children,
 * then `ResetSelectedNode` finds the recorded node again by id or by name. Objects reach the form
 * through `addNode`, which wires their tree, grid and `BaseNode` pointers.
 */
#include "indextools/advisor/TIdxMgrForm.h"

#include "clientshell/MenuBuilder.h"
#include "clientshell/widgets/TBsDataGrid.h"
#include "hostaccess/HostQuery.h"
#include "hostaccess/forms/TConfirmForm.h"
#include "indextools/advisor/AdvisorTexts.h"
#include "indextools/advisor/TAdvisorCat.h"
#include "indextools/advisor/TCleanStatForm.h"
#include "indextools/advisor/TIdxMgrWiz1Form.h"
#include "indextools/advisor/TIdxOptForm.h"
#include "indextools/advisor/TIdxSavForm.h"
#include "indextools/advisor/TIdxWizForm.h"
#include "indextools/advisor/TIndexHistory.h"
#include "indextools/create/TIdxCrtMgrForm.h"
#include "platform/Application.h"
#include "platform/Dialogs.h"
#include "platform/NamedWidget.h"

#include <QAction>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSplitter>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

constexpr int HistoryImage = 0;
constexpr int SessionsImage = 1;
const QString createRefusal =
    QStringLiteral("You are not authorized to create indexes.  Contact your administrator for authorization.");
const QString dropRefusal =
    QStringLiteral("You are not authorized to drop indexes.  Contact your administrator for authorization.");

// A tree node that owns its object: deleting the node frees it.
class ManagerNode : public QTreeWidgetItem
{
public:
    // The node takes ownership of its object, so freeing the node frees the object.
    explicit ManagerNode(std::unique_ptr<TRootObj> object)
        : m_object(std::move(object))
    {
    }
    TRootObj *object() const { return m_object.get(); }

private:
    std::unique_ptr<TRootObj> m_object;
};

// Both questions are about dropping or deleting: Enter alone must not say yes.
bool confirmed(const QString &question)
{
    TConfirmForm confirm;
    confirm.MessageText->setText(question);
    confirm.Button1->setDefault(false);
    confirm.Button2->setDefault(true);
    confirm.Button2->setFocus();
    return Dialogs::execModal(&confirm) == QDialog::Accepted;
}

} // namespace

TIdxMgrForm::TIdxMgrForm(ToolContext context, QWidget *parent)
    : QWidget(parent)
    , m_context(std::move(context))
{
    setObjectName(QStringLiteral("IDXADV"));
    setWindowTitle(QStringLiteral("ardova/INDEX"));
    // Closing the window deletes it, so the destructor runs then.
    setAttribute(Qt::WA_DeleteOnClose);
    IdxTree = namedWidget(new QTreeWidget, QStringLiteral("IdxTree"));
    IdxTree->setHeaderHidden(true);
    // A long session name scrolls instead of being cut short.
    IdxTree->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    IdxTree->header()->setStretchLastSection(false);
    IdxList = namedWidget(new TBsDataGrid, QStringLiteral("IdxList"));
    // Actions loop over several rows, so more than one row may be picked at once.
    IdxList->setMultiSelect(true);
    StatusBar = namedWidget(new QLabel, QStringLiteral("StatusBar"));
    // This must run before the layout cast below, because `buildCommands` creates the form's
    // `QVBoxLayout`.
    buildCommands();
    auto *splitter = new QSplitter;
    splitter->addWidget(IdxTree);
    splitter->addWidget(IdxList);
    splitter->setStretchFactor(1, 3);
    auto *status = new QStatusBar;
    status->addWidget(StatusBar, 1);
    // The tree and grid take the window's height; the status line keeps its own.
    auto *column = static_cast<QVBoxLayout *>(layout());
    column->addWidget(splitter, 1);
    column->addWidget(status);
    connect(IdxTree, &QTreeWidget::itemClicked, this, &TIdxMgrForm::IdxTreeClick);
    // Children are loaded only when a node is first expanded. Later expansions reuse the loaded
    // rows, because `load` refuses a second run.
    connect(IdxTree, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem *node) {
        if (TRootObj *object = objectOf(node)) {
            object->IdxTree = IdxTree;
            object->LoadChildren(*this);
        }
    });
    connect(IdxList, &QAbstractItemView::clicked, this, &TIdxMgrForm::IdxListClick);
    connect(IdxList, &QAbstractItemView::doubleClicked, this, [this] {
        if (TRootObj *object = selectedObject(); object && !selectedRows().isEmpty())
            object->ViewDblClick(*this);
    });
    // The sessions root is added first, so `topLevelItem(0)`, the fallback of `FormActivate` and
    // `ResetSelectedNode`, is always this root.
    addNode(nullptr, std::make_unique<TAdvisorCat>(), QStringLiteral("Analysis sessions"), SessionsImage, true);
    // This is a plain string comparison, so "DBA1.1.000" adds History while "DBA1.0.000" itself
    // does not.
    if (m_context.serverVersion > QLatin1String("DBA1.0.000"))
        addNode(nullptr, std::make_unique<TIndexHistory>(), QStringLiteral("History"), HistoryImage, true);
    // Room for the tree and the first columns of the advice; the frame keeps it inside.
    resize(1000, 600);
}

TIdxMgrForm::~TIdxMgrForm()
{
    // The grid shows a result set of a node's object: it lets go before the nodes go.
    IdxList->ResetResults();
    // Clearing deletes every `ManagerNode` and, with it, each owned object.
    IdxTree->clear();
}

ToolCommand TIdxMgrForm::command(const QString &name, const QString &text, void (TIdxMgrForm::*handler)())
{
    // Wraps the member handler so each command calls it on this form.
    return ToolCommand::command(name, text, [this, handler] { (this->*handler)(); });
}

void TIdxMgrForm::buildCommands()
{
    const ToolCommand advisor
        = command(QStringLiteral("IndexAdvisor1"), QStringLiteral("&Index Advisor"), &TIdxMgrForm::NewSessionClick);
    const ToolCommand wizard
        = command(QStringLiteral("Createindex1"), QStringLiteral("Create index"), &TIdxMgrForm::SpeedButton4Click);
    const MenuBuilder commands(this);
    auto *menus = new QMenuBar;
    commands.add(
        menus,
        {ToolCommand::menu(QString(), QStringLiteral("&Actions"),
                           {command(QStringLiteral("Createselectedindex1"), QStringLiteral("&Create selected index"),
                                    &TIdxMgrForm::CreateIndexClick)
                                .withShortcut(Qt::Key_F6),
                            command(QStringLiteral("Dropindex1"), QStringLiteral("Dro&p selected index"),
                                    &TIdxMgrForm::Dropindex1Click)
                                .withShortcut(QKeySequence(Qt::SHIFT | Qt::Key_Delete)),
                            command(QStringLiteral("Refresh1"), QStringLiteral("&Refresh"), &TIdxMgrForm::Refresh1Click)
                                .withShortcut(Qt::Key_F5),
                            command(QStringLiteral("Deleteindexadvice1"), QStringLiteral("&Delete index advice"),
                                    &TIdxMgrForm::DeleteButtonClick)
                                .withShortcut(Qt::Key_Delete),
                            command(QStringLiteral("Options1"), QStringLiteral("Options"),
                                    &TIdxMgrForm::SpeedButton6Click)}),
         ToolCommand::menu(QString(), QStringLiteral("&Wizards"), {advisor, wizard})});
    // Actions is the first menu added, so its action is first in the bar.
    ActionsMenu = menus->actions().first()->menu();
    // These actions are found by the names given to their commands above.
    CreateAction = menus->findChild<QAction *>(QStringLiteral("Createselectedindex1"));
    DropAction = menus->findChild<QAction *>(QStringLiteral("Dropindex1"));
    DeleteAction = menus->findChild<QAction *>(QStringLiteral("Deleteindexadvice1"));
    // Each time the menu opens, it copies the current enabled state of the buttons and of
    // `DropIndexEnabled`.
    connect(ActionsMenu, &QMenu::aboutToShow, this, [this] {
        CreateAction->setEnabled(CreateButton->isEnabled());
        DropAction->setEnabled(DropIndexEnabled);
        DeleteAction->setEnabled(DeleteButton->isEnabled());
    });
    const auto unnamed = [](const QString &caption, std::function<void()> run) {
        return ToolCommand::command(QString(), caption, std::move(run));
    };
    TreePopup = commands.popup(QString(),
                               {unnamed(QStringLiteral("&Index Advisor"), [this] { NewSessionClick(); }),
                                unnamed(QStringLiteral("Create index &wizard"), [this] { SpeedButton4Click(); }),
                                unnamed(QStringLiteral("&Delete"), [this] { DeleteButtonClick(); }),
                                unnamed(QStringLiteral("&Expand"), [this] {
                                    if (QTreeWidgetItem *node = IdxTree->currentItem())
                                        node->setExpanded(true);
                                })});
    // The third entry, "&Delete", is kept so that its state can be set on open.
    QAction *treeDelete = TreePopup->actions().at(2);
    connect(TreePopup, &QMenu::aboutToShow, this, [this, treeDelete] {
        // The current node is reloaded first, so the button states reflect it before they are
        // copied.
        IdxTreeClick();
        treeDelete->setEnabled(DeleteButton->isEnabled());
    });
    ListPopup = commands.popup(QString(), {unnamed(QStringLiteral("&Create index"), [this] { CreateIndexClick(); }),
                                           unnamed(QStringLiteral("Drop index"), [this] { Dropindex1Click(); }),
                                           unnamed(QStringLiteral("&Properties"),
                                                   [this] {
                                                       if (TRootObj *object = selectedObject())
                                                           object->ViewPropClick(*this);
                                                   }),
                                           unnamed(QStringLiteral("&Delete"), [this] { DeleteButtonClick(); })});
    const QList<QAction *> listItems = ListPopup->actions();
    connect(ListPopup, &QMenu::aboutToShow, this, [this, listItems] {
        IdxListClick();
        // "LIST" is not "TREE", so a Delete chosen from this popup acts on the grid rows.
        LastView = QStringLiteral("LIST");
        listItems.at(0)->setEnabled(CreateButton->isEnabled());
        listItems.at(1)->setEnabled(DropIndexEnabled);
        // Properties, the third entry, is left always enabled.
        listItems.at(3)->setEnabled(DeleteButton->isEnabled());
    });
    IdxTree->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(IdxTree, &QWidget::customContextMenuRequested, this, [this](const QPoint &at) {
        TreePopup->popup(IdxTree->viewport()->mapToGlobal(at));
    });
    IdxList->setPopupMenu(ListPopup);
    auto *tools = new QHBoxLayout;
    commands.addButtons(
        tools, {command(QStringLiteral("NewSession"), QStringLiteral("Index Advisor"), &TIdxMgrForm::NewSessionClick),
                command(QStringLiteral("SpeedButton4"), QStringLiteral("Create index wizard"),
                        &TIdxMgrForm::SpeedButton4Click),
                command(QStringLiteral("CreateButton"), QStringLiteral("Create selected index"),
                        &TIdxMgrForm::CreateIndexClick),
                command(QStringLiteral("DeleteButton"), QStringLiteral("Delete"), &TIdxMgrForm::DeleteButtonClick),
                command(QStringLiteral("SpeedButton6"), QStringLiteral("Options"), &TIdxMgrForm::SpeedButton6Click)
                    .hidden()});
    tools->addStretch();
    // The buttons are found by the names given to their commands; both start disabled until a node
    // enables them.
    CreateButton = findChild<QPushButton *>(QStringLiteral("CreateButton"));
    DeleteButton = findChild<QPushButton *>(QStringLiteral("DeleteButton"));
    CreateButton->setEnabled(false);
    DeleteButton->setEnabled(false);
    auto *layout = new QVBoxLayout(this);
    layout->setMenuBar(menus);
    layout->addLayout(tools);
}

// `dynamic_cast` on `nullptr` gives `nullptr`, so an empty selection or a foreign item yields no
// object.
TRootObj *TIdxMgrForm::objectOf(QTreeWidgetItem *node)
{
    auto *managed = dynamic_cast<ManagerNode *>(node);
    return managed ? managed->object() : nullptr;
}

TRootObj *TIdxMgrForm::selectedObject() const
{
    return objectOf(IdxTree->currentItem());
}

QTreeWidgetItem *TIdxMgrForm::addNode(QTreeWidgetItem *parent, std::unique_ptr<TRootObj> object, const QString &text,
                                      int image, bool hasChildren)
{
    // The object is wired before the move, and `BaseNode` gives it a way back to its own node.
    object->IdxList = IdxList;
    object->IdxTree = IdxTree;
    TRootObj *owned = object.get();
    auto *node = new ManagerNode(std::move(object));
    owned->BaseNode = node;
    node->setText(0, text);
    // The image kept here is what `TDloObj::SelectBitmap` reads back for child rows.
    node->setData(0, Qt::UserRole, image);
    // A root shows its expander before it has loaded any children.
    node->setChildIndicatorPolicy(hasChildren ? QTreeWidgetItem::ShowIndicator
                                              : QTreeWidgetItem::DontShowIndicatorWhenChildless);
    if (parent)
        parent->addChild(node);
    else
        IdxTree->addTopLevelItem(node);
    return node;
}

QList<int> TIdxMgrForm::selectedRows() const
{
    QList<int> rows;
    for (const QModelIndex &index : IdxList->selectionModel()->selectedRows())
        rows << index.row();
    // The order is ascending by row, so "first" means the top-most selected row.
    std::sort(rows.begin(), rows.end());
    return rows;
}

void TIdxMgrForm::buttonsOff(bool deleteEnabled)
{
    // Every node starts with Create and Drop off, the status cleared, and Delete set by the
    // caller.
    CreateButton->setEnabled(false);
    DropIndexEnabled = false;
    DeleteButton->setEnabled(deleteEnabled);
    setStatus(QString());
}

void TIdxMgrForm::setStatus(const QString &text)
{
    StatusBar->setText(text);
}

bool TIdxMgrForm::allowed(const QStringList &codes, const QString &refusal) const
{
    for (const QString &code : codes) {
        // If no check function is set, every code is refused. The message is shown once, at the
        // first refusal.
        if (!m_context.checkPriv || !m_context.checkPriv(code)) {
            Dialogs::showMessage(refusal);
            return false;
        }
    }
    return true;
}

// DBE, then CRTIDX or CRTIDXSCR.
bool TIdxMgrForm::allowedToCreate(const QString &refusal) const
{
    if (!allowed({QStringLiteral("DBE")}, refusal))
        return false;
    // `checkPriv` is set here, since `allowed` would have refused otherwise.
    if (m_context.checkPriv(QStringLiteral("CRTIDX")) || m_context.checkPriv(QStringLiteral("CRTIDXSCR")))
        return true;
    Dialogs::showMessage(refusal);
    return false;
}

void TIdxMgrForm::createIndexes(const QList<IdxListRow> &rows)
{
    const QTreeWidgetItem *node = IdxTree->currentItem();
    // The current node's text travels with the rows to the create dialog.
    TIdxCrtMgrForm::open(m_context, this, rows, node ? node->text(0) : QString());
}

void TIdxMgrForm::deleteRows(const QStringList &statements)
{
    TCleanStatForm box(this);
    // The box stays on screen during the blocking `execute` and closes right after it.
    box.show();
    HostQuery::execute(m_context.connection, statements);
    box.close();
}

void TIdxMgrForm::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Activation is queued once, after the event loop resumes, so the window is visible before any
    // dialog opens. Later shows queue nothing.
    if (!m_activationQueued) {
        m_activationQueued = true;
        QTimer::singleShot(0, this, &TIdxMgrForm::FormActivate);
    }
}

void TIdxMgrForm::FormActivate()
{
    if (m_activated)
        return;
    m_activated = true;
    // Selecting the root loads its sessions, so the child count below is meaningful.
    selectNode(IdxTree->topLevelItem(0));
    if (IdxTree->topLevelItem(0)->childCount() == 0) {
        // With no sessions yet, the advisor wizard opens straight away.
        NewSessionClick();
        return;
    }
    if (m_context.assistLevel == QLatin1String("WIZARD") && TIdxMgrWiz1Form::wanted()) {
        TIdxMgrWiz1Form chooser(this);
        if (Dialogs::execModal(&chooser) == QDialog::Accepted) {
            if (chooser.Advise->isChecked())
                NewSessionClick();
            else if (chooser.Create->isChecked())
                SpeedButton4Click();
        }
    }
    IdxList->setFocus();
}

void TIdxMgrForm::selectNode(QTreeWidgetItem *node)
{
    IdxTree->setCurrentItem(node);
    IdxTreeClick();
}

void TIdxMgrForm::IdxTreeClick()
{
    // A click that lands on no managed node does nothing.
    TRootObj *object = selectedObject();
    if (!object)
        return;
    object->IdxTree = IdxTree;
    // The order matters: `LoadChildren` fills `ResultSet`, `LoadExplore` shows it, and `TreeClick`
    // then sets the buttons.
    object->LoadChildren(*this);
    object->LoadExplore(*this);
    object->TreeClick(*this);
    LastView = QStringLiteral("TREE");
    IdxTree->setFocus();
}

void TIdxMgrForm::IdxListClick()
{
    TRootObj *object = selectedObject();
    // Clicking empty grid space changes nothing.
    if (!object || selectedRows().isEmpty())
        return;
    object->ViewClick(*this);
    LastView = QStringLiteral("VIEW");
}

void TIdxMgrForm::NewSessionClick()
{
    // The node is recorded first, so a cancelled wizard still returns to it after the refresh.
    CaptureCurrentNodes();
    if (!allowed({QStringLiteral("CRTIDXADV")},
                 QStringLiteral("You are not authorized to perform index analysis.  Contact your administrator for authorization.")))
        return;
    {
        // The scope ends both dialogs before the tree is rebuilt.
        TIdxWizForm wizard(m_context.connection, this);
        if (Dialogs::execModal(&wizard) == QDialog::Accepted) {
            TIdxSavForm save(m_context.connection, this);
            save.AnalysisId = wizard.AnalysisId;
            save.SaveName->setText(AdvisorTexts::defaultSessionName(
                wizard.AllProfile->isChecked(), wizard.profileName(),
                QLocale().toString(QDate::currentDate(), QLocale::ShortFormat)));
            // The dialog's result is not checked, so the name in the field becomes the target
            // either way.
            Dialogs::execModal(&save);
            CurrentNodeClass = QStringLiteral("TAdvice");
            CurrentNodeText = save.SaveName->text();
            // The new session's id is not known here, so it is found by class and name, and the
            // first match in tree order wins.
            CurrentNodeId = std::nullopt;
            ParentNodeClass.clear();
            ParentNodeText.clear();
        }
    }
    RefreshAdvisor();
}

void TIdxMgrForm::CreateIndexClick()
{
    if (!allowedToCreate(createRefusal))
        return;
    CaptureCurrentNodes();
    if (TRootObj *object = selectedObject())
        object->ViewCrtIndex(*this);
    RefreshAdvisor();
}

void TIdxMgrForm::SpeedButton4Click()
{
    if (!allowedToCreate(createRefusal))
        return;
    CaptureCurrentNodes();
    QString category;
    // On acceptance, the chosen category under History becomes the node to select, found by name.
    if (TIdxCrtMgrForm::open(m_context, this, {}, QString(), &category) == QDialog::Accepted) {
        CurrentNodeText = category;
        CurrentNodeClass = QStringLiteral("TIndexCat");
        CurrentNodeId = std::nullopt;
        ParentNodeText = QStringLiteral("History");
        ParentNodeClass = QStringLiteral("TIndexHistory");
    }
    RefreshAdvisor();
}

void TIdxMgrForm::Dropindex1Click()
{
    // Dropping is checked against the same privileges as creating.
    if (!allowedToCreate(dropRefusal))
        return;
    // A "No" returns before anything is recorded or refreshed.
    if (!confirmed(QStringLiteral("Are you sure you want to drop the selected indexes if they exist?")))
        return;
    CaptureCurrentNodes();
    if (TRootObj *object = selectedObject())
        object->ViewDropIndex(*this);
    RefreshAdvisor();
}

void TIdxMgrForm::DeleteButtonClick()
{
    if (!allowed({QStringLiteral("DLTIDXADV")},
                 QStringLiteral("You are not authorized to delete index recommendations or index history.  Contact your "
                                "administrator for authorization.")))
        return;
    if (!confirmed(QStringLiteral("Are you sure you want to delete the selected item?  Deleting this information has no "
                                  "affect on the actual indexes on your system.")))
        return;
    CaptureCurrentNodes();
    if (TRootObj *object = selectedObject()) {
        // A Delete from the tree acts on the node itself, and any other path acts on the selected
        // grid rows.
        if (LastView == QLatin1String("TREE"))
            object->TreeDeleteClick(*this);
        else
            object->ViewDeleteClick(*this);
    }
    RefreshAdvisor();
}

void TIdxMgrForm::Refresh1Click()
{
    CaptureCurrentNodes();
    RefreshAdvisor();
}

void TIdxMgrForm::SpeedButton6Click()
{
    // Options change no tree data, so no refresh follows.
    TIdxOptForm options(m_context.connection, this);
    Dialogs::execModal(&options);
}

void TIdxMgrForm::CaptureCurrentNodes()
{
    // This records the text, class and id of the current node and its parent, because
    // `RefreshAdvisor` deletes the nodes and only this record can find them again.
    const QTreeWidgetItem *node = IdxTree->currentItem();
    const QTreeWidgetItem *parent = node ? node->parent() : nullptr;
    CurrentNodeText = node ? node->text(0) : QString();
    CurrentNodeClass = node ? objectOf(const_cast<QTreeWidgetItem *>(node))->className() : QString();
    CurrentNodeId = node ? objectOf(const_cast<QTreeWidgetItem *>(node))->nodeId() : std::nullopt;
    ParentNodeText = parent ? parent->text(0) : QString();
    ParentNodeClass = parent ? objectOf(const_cast<QTreeWidgetItem *>(parent))->className() : QString();
}

void TIdxMgrForm::RefreshAdvisor()
{
    // Painting is paused while children are removed and rebuilt.
    IdxTree->setUpdatesEnabled(false);
    // The grid lets go first, because the child nodes freed below own result sets that it may be
    // showing.
    IdxList->ResetResults();
    for (int i = 0; i < IdxTree->topLevelItemCount(); ++i) {
        QTreeWidgetItem *root = IdxTree->topLevelItem(i);
        // Only `TDloObj` roots are rebuilt; any other root is left as it is.
        auto *object = dynamic_cast<TDloObj *>(objectOf(root));
        if (!object)
            continue;
        const bool expanded = root->isExpanded();
        // This deletes every child node along with its object. `dropResults` then makes the next
        // `LoadChildren` query again.
        qDeleteAll(root->takeChildren());
        object->dropResults();
        object->LoadChildren(*this);
        if (expanded)
            IdxTree->expandItem(root);
    }
    IdxTree->setUpdatesEnabled(true);
    ResetSelectedNode();
}

void TIdxMgrForm::ResetSelectedNode()
{
    // A node of the same name may be another session or category: a node captured with its
    // id is found by it, or not at all.
    QTreeWidgetItem *node = CurrentNodeClass.isEmpty() ? nullptr
                            : CurrentNodeId        ? findNode(CurrentNodeClass, *CurrentNodeId)
                                                   : findNode(CurrentNodeText, CurrentNodeClass);
    // The create-index dialog takes a category typed in other letters for the one that exists.
    if (!node && !CurrentNodeId && CurrentNodeClass == QLatin1String("TIndexCat"))
        node = findNode(CurrentNodeText, CurrentNodeClass, Qt::CaseInsensitive);
    // If the node itself is gone, the search falls back to its parent by name.
    if (!node && !CurrentNodeClass.isEmpty())
        node = findNode(ParentNodeText, ParentNodeClass);
    // `selectNode` reloads whatever it lands on, so the grid and buttons match it.
    selectNode(node ? node : IdxTree->topLevelItem(0));
}

QTreeWidgetItem *TIdxMgrForm::findNode(const QString &text, const QString &className,
                                       Qt::CaseSensitivity sensitivity) const
{
    // The search walks the whole tree depth-first and returns the first match in tree order.
    for (QTreeWidgetItemIterator it(IdxTree); *it; ++it) {
        TRootObj *object = objectOf(*it);
        if ((*it)->text(0).compare(text, sensitivity) == 0 && object && object->className() == className)
            return *it;
    }
    return nullptr;
}

QTreeWidgetItem *TIdxMgrForm::findNode(const QString &className, qint64 id) const
{
    for (QTreeWidgetItemIterator it(IdxTree); *it; ++it) {
        const TRootObj *object = objectOf(*it);
        // A node whose object has no id never matches, since an empty `optional` is not equal to
        // any number.
        if (object && object->className() == className && object->nodeId() == id)
            return *it;
    }
    return nullptr;
}
