/*
 * Builds and drives the resource policy window: a command tree beside a tab widget whose fixed
 * pages are made once from the pageTexts table, plus one tab per time frame made when assignment
 * opens. A tree click goes through CommandTreeClick, which takes a page set from PageRules, keeps
 * it in m_view and lets updatePages show the tabs and enable the pop-up actions; the editor model
 * is then loaded or reset and pushed to the editing pages. Every write of templates, deletions,
 * assignments and frames goes to the policy store, and on success showChange refills the editor
 * lists and the tree from the store. The frame tabs share one chooser panel that moves between
 * them, with choices kept in m_table around each switch; m_switching silences page-entry handling
 * during tab changes made by code.
 */
#include "resources/shell/PolicyNavigator.h"

#include "clientshell/policies/TAuditOperation.h"
#include "platform/Dialogs.h"
#include "resources/controls/ResourceControlsPage.h"
#include "resources/navigator/NavigatorTexts.h"
#include "resources/pages/BasicTabSheet.h"
#include "resources/pages/PermissionsTabSheet.h"
#include "resources/pages/ResourcesTabSheet.h"
#include "resources/pages/SummaryRichText.h"
#include "resources/pages/SummaryTabSheet.h"
#include "resources/pages/TrackingTabSheet.h"
#include "resources/shell/CommandTree.h"
#include "resources/shell/TPolicyAssignmentForm.h"
#include "resources/shell/TTimeFrameForm.h"
#include "resources/startup/ResourceReports.h"
#include "resources/templates/CommandCode.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QStyle>
#include <QTabWidget>
#include <QTextBrowser>
#include <QTextEdit>
#include <QVBoxLayout>

namespace {

using Kind = NavigatorNode::Kind;
using Page = PageRules::Page;

// One row per fixed tab: its page, its Qt object name and its caption. Two rows share the caption
// "Summary".
struct PageText
{
    Page page;
    const char *name;
    const char *caption;
};

// The constructor adds tabs in this order. Page::Frames has no row because prepareAssignment
// inserts frame tabs after Who.
const PageText pageTexts[] = {
    {Page::Information, "InformationTabSheet", "Information"},
    {Page::Permissions, "PermissionsTabSheet", "Permissions"},
    {Page::Basic, "BasicTabSheet", "Basic"},
    {Page::ResourcesDefaults, "ResourcesTabSheet", "Resources Defaults"},
    {Page::ResourceControls, "ResourceControlsTabSheet", "Resource Controls"},
    {Page::Tracking, "TrackingTabSheet", "Tracking"},
    {Page::Summary, "SummaryTabSheet", "Summary"},
    {Page::Who, "WhoTabSheet", "Who"},
    {Page::Reports, "ReportsTabSheet", "Reports"},
    {Page::AssignSummary, "PolicyAssignTabSheet", "Summary"},
};

// Sets the object name and returns the same pointer, so the widget can be named inside an
// initializer or an assignment.
template <typename T> T *named(T *widget, const char *name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

// A profile on the Who page with its image; the image's number goes with it.
QListWidgetItem *profileItem(const QWidget *widget, const EditorModel::ProfileNode &node)
{
    // Image number 6 gets a folder icon and any other number a file icon. The number is kept under
    // Qt::UserRole, so copies made by ProfileTreeDblClick carry it.
    constexpr int groupImage = 6;
    auto *item = new QListWidgetItem(
        widget->style()->standardIcon(node.image == groupImage ? QStyle::SP_DirIcon : QStyle::SP_FileIcon), node.name);
    item->setData(Qt::UserRole, node.image);
    return item;
}

// Shows the wait cursor for the lifetime of the object, so the cursor is restored on every return
// path from the scope that holds it.
class BusyCursor
{
public:
    BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { QApplication::restoreOverrideCursor(); }
};

} // namespace

// Order matters: buildPage must set m_permissions, m_controls and m_summary before the connects
// below use them. buildPopup makes its actions disabled, and the following updatePages enables
// them from the default m_view. Stretch factor 3 gives the pages three parts of the width to the
// tree's one.
PolicyNavigator::PolicyNavigator(PolicyStore::Connection connection, QWidget *parent)
    : QSplitter(Qt::Horizontal, parent),
      m_store(std::move(connection)),
      m_tree(new CommandTree(this)),
      MainRulePageControl(named(new QTabWidget(this), "MainRulePageControl"))
{
    setObjectName(QStringLiteral("PolicyNavigator"));
    addWidget(m_tree);
    addWidget(MainRulePageControl);
    setStretchFactor(1, 3);
    for (const PageText &text : pageTexts) {
        QWidget *page = buildPage(text.page);
        page->setObjectName(QString::fromLatin1(text.name));
        m_pages.insert(text.page, page);
        addPage(page, QString::fromLatin1(text.caption));
    }
    // The chooser panel is not a tab. It stays hidden and parentless in the tab widget until a
    // frame tab is entered.
    m_chooserPanel = buildChooserPanel();
    buildPopup();
    updatePages();
    // The lambda ignores the clicked item and column; CommandTreeClick reads the tree's current
    // item instead.
    connect(m_tree, &QTreeWidget::itemClicked, this, [this] { CommandTreeClick(); });
    connect(m_tree, &CommandTree::templateDropped, this, &PolicyNavigator::dropTemplate);
    connect(m_tree, &CommandTree::deletePressed, this, &PolicyNavigator::deletePressed);
    connect(MainRulePageControl, &QTabWidget::currentChanged, this, &PolicyNavigator::MainRulePageControlChange);
    connect(m_permissions, &PermissionsTabSheet::PermissionRadioGroupClick, this, &PolicyNavigator::updatePages);
    // A change of thresholds refreshes the summary page's name state directly, without a trip
    // through the navigator.
    connect(m_controls, &ResourceControlsPage::thresholdsChanged, m_summary, &SummaryTabSheet::PolicyNameEditChange);
    connect(m_summary, &SummaryTabSheet::SummaryCreateButtonClick, this, &PolicyNavigator::SummaryCreateButtonClick);
    connect(m_summary, &SummaryTabSheet::SummaryCancelButtonClick, this, &PolicyNavigator::SummaryCancelButtonClick);
}

void PolicyNavigator::addPage(QWidget *page, const QString &caption)
{
    MainRulePageControl->addTab(page, caption);
}

// Each editing case also stores the page in its member pointer. The Frames case returns null,
// which the constructor never receives because pageTexts has no Frames row.
QWidget *PolicyNavigator::buildPage(Page page)
{
    switch (page) {
    case Page::Information: {
        auto *widget = new QWidget(this);
        // The browser is filled by loadInformation on every tree click.
        InfoRichEdit = named(new QTextBrowser(widget), "InfoRichEdit");
        (new QVBoxLayout(widget))->addWidget(InfoRichEdit);
        return widget;
    }
    case Page::Permissions:
        return m_permissions = new PermissionsTabSheet(m_editor, this);
    case Page::Basic:
        return m_basic = new BasicTabSheet(m_editor, this);
    case Page::ResourcesDefaults:
        return m_resources = new ResourcesTabSheet(m_editor, this);
    case Page::ResourceControls:
        return m_controls = new ResourceControlsPage(m_editor, this);
    case Page::Tracking:
        return m_tracking = new TrackingTabSheet(m_editor, this);
    case Page::Summary:
        return m_summary = new SummaryTabSheet(m_editor, this);
    case Page::Who:
        return buildWhoPage();
    case Page::Reports:
        return buildReportsPage();
    case Page::AssignSummary:
        return buildAssignSummaryPage();
    case Page::Frames:
        break; // a page per time frame, made as the assignment opens
    }
    return nullptr;
}

// Both lists allow several selected items. Each button starts disabled, and a click in one list
// enables only the button that acts on that list and disables the other.
QWidget *PolicyNavigator::buildWhoPage()
{
    auto *page = new QWidget(this);
    ProfileTree = named(new QListWidget(page), "ProfileTree");
    ProfileTree->setSelectionMode(QAbstractItemView::ExtendedSelection);
    WhoSelectedUsers = named(new QListWidget(page), "WhoSelectedUsers");
    WhoSelectedUsers->setSelectionMode(QAbstractItemView::ExtendedSelection);
    AddProfileButton = named(new QPushButton(QStringLiteral("Add >>"), page), "AddProfileButton");
    RemoveProfileButton = named(new QPushButton(QStringLiteral("<< Remove"), page), "RemoveProfileButton");
    AddProfileButton->setEnabled(false);
    RemoveProfileButton->setEnabled(false);
    connect(ProfileTree, &QListWidget::itemClicked, this, [this] {
        AddProfileButton->setEnabled(true);
        RemoveProfileButton->setEnabled(false);
    });
    connect(WhoSelectedUsers, &QListWidget::itemClicked, this, [this] {
        AddProfileButton->setEnabled(false);
        RemoveProfileButton->setEnabled(true);
    });
    // The Add button and a double-click in the profile list share one handler.
    connect(AddProfileButton, &QPushButton::clicked, this, &PolicyNavigator::ProfileTreeDblClick);
    connect(ProfileTree, &QListWidget::itemDoubleClicked, this, &PolicyNavigator::ProfileTreeDblClick);
    connect(RemoveProfileButton, &QPushButton::clicked, this, &PolicyNavigator::RemoveProfileButtonClick);
    auto *buttons = new QVBoxLayout;
    buttons->addStretch();
    buttons->addWidget(AddProfileButton);
    buttons->addWidget(RemoveProfileButton);
    buttons->addStretch();
    auto *layout = new QHBoxLayout(page);
    layout->addWidget(ProfileTree);
    layout->addLayout(buttons);
    layout->addWidget(WhoSelectedUsers);
    return page;
}

// One editable combo box per command code, with a text of at most 18 characters typed. Object
// names are taken from names by position, so codes() must not hold more than its five entries.
QWidget *PolicyNavigator::buildChooserPanel()
{
    auto *panel = named(new QWidget(this), "T1TabSheet");
    m_frameDescription = named(new QLabel(panel), "TimeFrameDescriptionLabel");
    m_frameDescription->setWordWrap(true);
    auto *form = new QFormLayout;
    static const char *const names[] = {"RUNQRYpolicyComboBox", "OPNQRYFpolicyComboBox", "ODBCpolicyComboBox",
                                        "STRSQLpolicyComboBox", "RUNSQLSTMpolicyComboBox"};
    for (int i = 0; i < CommandCode::codes().size(); ++i) {
        const QString &code = CommandCode::codes().at(i);
        auto *box = named(new QComboBox(panel), names[i]);
        box->setEditable(true);
        box->lineEdit()->setMaxLength(18);
        // Keyed by command code. SavePolicyInfo, RestorePolicyInfo and prepareAssignment look the
        // boxes up here.
        m_choosers.insert(code, box);
        form->addRow(CommandCode::displayName(code) + u':', box);
    }
    auto *layout = new QVBoxLayout(panel);
    layout->addWidget(m_frameDescription);
    layout->addLayout(form);
    layout->addStretch();
    panel->hide();
    return panel;
}

// showAssignmentSummary finds the users list by its object name, so that name must stay.
// PoliciesAppliedLabel is shown only after a successful apply.
QWidget *PolicyNavigator::buildAssignSummaryPage()
{
    auto *page = named(new QWidget(this), "PolicyAssignTabSheet");
    auto *explanation = new QLabel(QStringLiteral("This window shows you the profiles and a summary of the policies "
                                                  "that are assigned to eachof those profiles."),
                                   page);
    explanation->setWordWrap(true);
    auto *users = named(new QListWidget(page), "PolicyAssignUsersListBox");
    PolicyAssignSummaryRichEdit = named(new QTextEdit(page), "PolicyAssignSummaryRichEdit");
    PolicyAssignSummaryRichEdit->setReadOnly(true);
    auto *apply = named(new QPushButton(QStringLiteral("Apply"), page), "ApplyPolicyAssociationsButton");
    PoliciesAppliedLabel = named(new QLabel(QStringLiteral("Policies applied"), page), "PoliciesAppliedLabel");
    PoliciesAppliedLabel->hide();
    connect(apply, &QPushButton::clicked, this, &PolicyNavigator::ApplyPolicyAssociationsButtonClick);
    auto *grid = new QGridLayout(page);
    grid->addWidget(explanation, 0, 0, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("User Profiles"), page), 1, 0);
    grid->addWidget(new QLabel(QStringLiteral("Policy Summary"), page), 1, 1);
    grid->addWidget(users, 2, 0);
    grid->addWidget(PolicyAssignSummaryRichEdit, 2, 1);
    grid->addWidget(PoliciesAppliedLabel, 3, 0);
    grid->addWidget(apply, 3, 1, Qt::AlignRight);
    grid->setColumnStretch(1, 3);
    return page;
}

// The list is sorted. A double-click and the Run Report button both go through
// DisplayReportButtonClick.
QWidget *PolicyNavigator::buildReportsPage()
{
    auto *page = new QWidget(this);
    ReportListView = named(new QListWidget(page), "ReportListView");
    ReportListView->setSortingEnabled(true);
    DisplayReportButton = named(new QPushButton(QStringLiteral("Run Report"), page), "DisplayReportButton");
    connect(ReportListView, &QListWidget::itemDoubleClicked, this, &PolicyNavigator::DisplayReportButtonClick);
    connect(DisplayReportButton, &QPushButton::clicked, this, &PolicyNavigator::DisplayReportButtonClick);
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(ReportListView);
    layout->addWidget(DisplayReportButton, 0, Qt::AlignRight);
    return page;
}

// The order of the item calls fixes the order of m_popup, which updatePages matches against its
// enabled array.
void PolicyNavigator::buildPopup()
{
    PolicyPopupMenu = named(new QMenu(this), "PolicyPopupMenu");
    const auto item = [this](const char *name, const QString &caption, auto handler) {
        QAction *action = PolicyPopupMenu->addAction(caption);
        action->setObjectName(QString::fromLatin1(name));
        action->setEnabled(false);
        connect(action, &QAction::triggered, this, handler);
        m_popup << action;
    };
    item("Newpolicywithdefaults1", QStringLiteral("New policy with defaults"), [this] { NewpolicyMenuItemClick(); });
    item("Newpolicyusingselected1", QStringLiteral("New policy using selected"),
         [this] { NewpolicyusingselectedMenuItemClick(); });
    item("Deletepolicy1", QStringLiteral("Delete policy"), [this] { DeletepolicyMenuItemClick(); });
    item("Assignpoliciestouser1", QStringLiteral("Assign policies to user"), [this] { Assignpoliciestouser1Click(); });
    item("Removepolicyfromuser1", QStringLiteral("Remove policy from user"), [this] { Removepolicyfromuser1Click(); });
    m_tree->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_tree, &QWidget::customContextMenuRequested, this, [this](const QPoint &at) {
        // A right-click on a node first makes it current and runs its click, so the action states
        // fit that node. On empty space the menu opens with the states of the node already
        // current.
        if (QTreeWidgetItem *node = m_tree->itemAt(at)) {
            m_tree->setCurrentItem(node);
            CommandTreeClick();
        }
        PolicyPopupMenu->popup(m_tree->viewport()->mapToGlobal(at));
    });
}

bool PolicyNavigator::isPageVisible(Page page) const
{
    return MainRulePageControl->isTabVisible(MainRulePageControl->indexOf(m_pages.value(page)));
}

// Frame tabs and any other tab not in m_pages report Information.
PolicyNavigator::Page PolicyNavigator::activePage() const
{
    return m_pages.key(MainRulePageControl->currentWidget(), Page::Information);
}

PolicyNavigator::Page PolicyNavigator::pageOf(QWidget *tab) const
{
    // All frame tabs map to Frames, so PageRules shows or hides them together.
    return m_framePages.contains(tab) ? Page::Frames : m_pages.key(tab, Page::Information);
}

void PolicyNavigator::updatePages()
{
    // The editor's flags are refreshed first because loading or resetting a policy can change
    // which option pages apply.
    m_view.optionPages = m_editor.showsOptionPages();
    m_view.resourceControls = m_editor.showsResourceControls();
    const QList<Page> visible = PageRules::visiblePages(m_view);
    // Hiding the current tab can move the current index and fire currentChanged. The flag keeps
    // MainRulePageControlChange from treating that as the user entering a page.
    m_switching = true;
    for (int i = 0; i < MainRulePageControl->count(); ++i)
        MainRulePageControl->setTabVisible(i, visible.contains(pageOf(MainRulePageControl->widget(i))));
    m_switching = false;
    const PageRules::Popup &popup = m_view.node.popup;
    // Same order as the item calls in buildPopup: new with defaults, new using selected, delete,
    // assign, remove.
    const bool enabled[] = {popup.newWithDefaults, popup.newUsingSelected, popup.deletePolicy, popup.assignToUser,
                            popup.removeFromUser};
    for (int i = 0; i < m_popup.size(); ++i)
        m_popup.at(i)->setEnabled(enabled[i]);
}

// Guarded, so a page chosen by code does not run the entry work of MainRulePageControlChange, such
// as saving the controls or rebuilding the summary.
void PolicyNavigator::setActivePage(Page page)
{
    m_switching = true;
    MainRulePageControl->setCurrentWidget(m_pages.value(page));
    m_switching = false;
}

void PolicyNavigator::signedOn(const QString &installDir, const QString &dataLibrary)
{
    m_installDir = installDir;
    m_dataLibrary = dataLibrary;
    // Cached state from the previous connection is dropped, and the flags are cleared so the
    // users' policies, the frame tabs and the preselection are all rebuilt.
    m_store.forget();
    m_usersPolicies = false;
    m_assignPrepared = false;
    m_preselect = false;
    m_tree->collapseAll();
    // The first top-level node is selected and clicked before the lists, profiles and templates
    // are read.
    m_tree->setCurrentItem(m_tree->topLevelItem(0));
    CommandTreeClick();
    InitPolicyLists();
    InitUserTree();
    InitWholePolicyTree();
}

void PolicyNavigator::loadInformation(const QString &name)
{
    // For example, installDir "inst" and name "Intro" give "inst/Reports/Intro.html". A file that
    // cannot be opened leaves a plain-text notice naming that path.
    const QString path = m_installDir + QStringLiteral("/Reports/") + name + QStringLiteral(".html");
    QFile file(path);
    if (file.open(QIODevice::ReadOnly))
        InfoRichEdit->setHtml(QString::fromUtf8(file.readAll()));
    else
        InfoRichEdit->setPlainText(QStringLiteral("The information text %1 is not installed.").arg(path));
}

void PolicyNavigator::CommandTreeClick()
{
    QTreeWidgetItem *node = m_tree->currentItem();
    // With no current node, nothing changes.
    if (!node)
        return;
    const NavigatorNode what = CommandTree::nodeOf(node);
    const PageRules::PageSet set = PageRules::pagesFor(what);
    m_view.node = set;
    // Clearing assigning before updatePages hides the assignment pages whenever the user goes back
    // to the tree.
    m_view.assigning = false;
    updatePages();
    // Policies are added under the users once, on the first node whose page set needs them, and
    // again after each change.
    if (set.usersPolicies && !m_usersPolicies)
        putPoliciesUnderUsers();
    // Load fills the editor from the named template and Defaults resets it for the command. Keep
    // leaves the editor and its pages untouched.
    if (set.editor == PageRules::PageSet::Editor::Load)
        m_editor.load(what.text, what.command);
    else if (set.editor == PageRules::PageSet::Editor::Defaults)
        m_editor.reset(what.command);
    if (set.editor != PageRules::PageSet::Editor::Keep)
        showEditor();
    if (set.reports == PageRules::PageSet::ReportList::All)
        fillReports(QStringLiteral("Reports"));
    else if (set.reports == PageRules::PageSet::ReportList::Category)
        fillReports(what.text);
    loadInformation(set.information);
    setActivePage(set.active);
}

// Every editing page from the model; the summary is written when its page is entered.
void PolicyNavigator::showEditor()
{
    // The connection is handed over on every call, so these pages always use the store's current
    // connection.
    for (EditorPage *page : std::initializer_list<EditorPage *>{m_permissions, m_basic, m_resources, m_tracking,
                                                                 m_summary})
        page->showPolicy();
    m_controls->showPolicy();
    TBsComm *connection = m_store.connection();
    m_resources->useConnection(connection);
    m_tracking->useConnection(connection);
    m_controls->useConnection(connection);
    m_summary->SummaryRuleInfoRichEdit->clear();
    // Run again because loading the policy can change the editor's option flags.
    updatePages();
}

void PolicyNavigator::enterSummary()
{
    m_switching = true;
    MainRulePageControl->setCurrentWidget(m_summary);
    m_switching = false;
    // The switch is made silently and the handler is called once by hand, so the summary's entry
    // work runs even when the summary tab was already current and currentChanged would not fire.
    MainRulePageControlChange(MainRulePageControl->currentIndex());
}

QString PolicyNavigator::selectedCommand() const
{
    return CommandTree::nodeOf(m_tree->currentItem()).command;
}

void PolicyNavigator::NewpolicyMenuItemClick()
{
    m_editor.startNew(selectedCommand());
    showEditor();
    enterSummary();
    m_summary->focusName();
}

void PolicyNavigator::NewpolicyusingselectedMenuItemClick()
{
    const NavigatorNode node = CommandTree::nodeOf(m_tree->currentItem());
    // Only a template node can serve as the source. On any other node nothing happens.
    if (node.kind != Kind::Template)
        return;
    m_editor.startNewFrom(node.text, node.command);
    showEditor();
    enterSummary();
    m_summary->focusName();
}

void PolicyNavigator::SummaryCancelButtonClick()
{
    NewpolicyMenuItemClick();
    // The Information tab is not handled in MainRulePageControlChange, so this unguarded switch
    // does no entry work.
    MainRulePageControl->setCurrentWidget(m_pages.value(Page::Information));
}

void PolicyNavigator::SummaryCreateButtonClick()
{
    const BusyCursor busy;
    // The controls page's edits are saved into the model first, so policyToWrite includes them.
    m_controls->savePolicy();
    const PolicyTemplate policy = m_editor.policyToWrite();
    // The summary button's caption decides the mode: "Update" rewrites the template, and any other
    // caption creates it.
    const bool update = m_editor.summaryButton().caption == QLatin1String("Update");
    if (!m_store.writeTemplate(policy, update, m_editor.commandsOf(policy.name)))
        return;
    // The tree was rebuilt, so the written template is found again by exact name across all
    // levels.
    showChange();
    m_tree->commandNode(policy.exitType)->setExpanded(true);
    const QList<QTreeWidgetItem *> written = m_tree->findItems(policy.name, Qt::MatchExactly | Qt::MatchRecursive);
    for (QTreeWidgetItem *node : written) {
        // Profile and assigned-policy nodes can share the name, so only template nodes count. If
        // several templates match, the last one found becomes current.
        if (CommandTree::nodeOf(node).kind == Kind::Template)
            m_tree->setCurrentItem(node);
    }
    m_summary->PolicyNameEditChange();
}

void PolicyNavigator::DeletepolicyMenuItemClick()
{
    QTreeWidgetItem *node = m_tree->currentItem();
    const NavigatorNode what = CommandTree::nodeOf(node);
    // Nothing happens unless the node is a template and the store deletes it.
    if (what.kind != Kind::Template || !m_store.deleteTemplate(what.text, what.command))
        return;
    showChange();
    QTreeWidgetItem *command = m_tree->commandNode(what.command);
    command->setExpanded(true);
    // The template node is gone after the rebuild, so its command node is selected and clicked to
    // show that node's pages.
    m_tree->setCurrentItem(command);
    CommandTreeClick();
}

void PolicyNavigator::ProfileTreeDblClick()
{
    AddProfileButton->setEnabled(false);
    // Profiles already in the Who list, compared by exact text, are skipped. Each copy keeps its
    // icon and image number.
    for (const QListWidgetItem *item : ProfileTree->selectedItems()) {
        if (WhoSelectedUsers->findItems(item->text(), Qt::MatchExactly).isEmpty())
            WhoSelectedUsers->addItem(new QListWidgetItem(*item));
    }
    ProfileTree->clearSelection();
}

void PolicyNavigator::RemoveProfileButtonClick()
{
    // Deleting the selected items also removes them from the list.
    qDeleteAll(WhoSelectedUsers->selectedItems());
    WhoSelectedUsers->clearSelection();
    RemoveProfileButton->setEnabled(false);
}

void PolicyNavigator::DisplayReportButtonClick()
{
    // A request is emitted only when the current item is also selected, so a current item left
    // over after a deselection does not run.
    if (const QListWidgetItem *item = ReportListView->currentItem(); item && item->isSelected())
        emit reportRequested(item->text());
}

void PolicyNavigator::fillReports(const QString &category)
{
    ReportListView->clear();
    ReportListView->addItems(ResourceReports::namesIn(category));
}

void PolicyNavigator::jump(const QString &code)
{
    // The tree is collapsed, then the Policies topic and the command are expanded. Only RUNQRY is
    // expanded down through all of its levels.
    m_tree->collapseAll();
    QTreeWidgetItem *command = m_tree->commandNode(code);
    m_tree->topicNode(Kind::Policies)->setExpanded(true);
    command->setExpanded(true);
    if (code == QLatin1String("RUNQRY"))
        m_tree->expandRecursively(m_tree->indexFromItem(command));
    m_tree->setCurrentItem(command);
    CommandTreeClick();
}

bool PolicyNavigator::InitPolicyLists()
{
    // The editor receives the store's lists even when the read fails. The result is returned, but
    // the callers shown here ignore it.
    const bool read = m_store.readLists();
    m_editor.setLists(m_store.lists());
    return read;
}

void PolicyNavigator::InitWholePolicyTree()
{
    const AssignmentTable::Templates templates = m_store.templates();
    // A code with no entry in templates receives an empty list.
    for (const QString &code : CommandCode::codes())
        m_tree->setTemplates(code, templates.value(code));
}

void PolicyNavigator::InitUserTree()
{
    QStringList profiles;
    ProfileTree->clear();
    for (const EditorModel::ProfileNode &node : m_store.readProfiles()) {
        profiles << node.name;
        ProfileTree->addItem(profileItem(this, node));
    }
    m_tree->setProfiles(profiles);
    // Cleared so the assigned policies are added under the freshly set profiles on the next node
    // that needs them.
    m_usersPolicies = false;
}

void PolicyNavigator::putPoliciesUnderUsers()
{
    // Frames are read only if the store has not read them yet.
    if (!m_store.framesRead())
        m_store.readFrames();
    QTreeWidgetItem *users = m_tree->topicNode(Kind::Users);
    for (int i = 0; i < users->childCount(); ++i)
        addUserPolicies(users->child(i));
    m_usersPolicies = true;
}

void PolicyNavigator::addUserPolicies(QTreeWidgetItem *profile)
{
    QList<std::pair<QString, Assignment>> nodes;
    // NavigatorTexts pairs each of this profile's assignments with its display text, using the
    // store's assignments and frames.
    for (const NavigatorTexts::AssignedPolicy &policy :
         NavigatorTexts::assigned(profile->text(0), m_store.assignments(), m_store.frames()))
        nodes.append({policy.text, policy.assignment});
    m_tree->setAssigned(profile, nodes);
}

// After a change the store holds the host's lists again: the templates under their
// commands and the assigned policies under the users again; the assignment pages'
// choices are refilled when they are next shown.
void PolicyNavigator::showChange()
{
    m_editor.setLists(m_store.lists());
    InitWholePolicyTree();
    putPoliciesUnderUsers();
    m_assignPrepared = false;
}

// Nothing is refreshed unless the frame dialog reports a change. Frames and lists are read again
// before showChange because the frames changed.
void PolicyNavigator::DefineWorkdayMenuItemClick()
{
    if (!TTimeFrameForm::edit(m_store.connection(), m_dataLibrary, window()))
        return;
    m_store.readFrames();
    m_store.readLists();
    showChange();
    m_tree->setCurrentItem(m_tree->topLevelItem(0));
    CommandTreeClick();
    // The first top-level node is shown, then the policies are reloaded for every audit operation.
    m_store.reloadPolicies({TAuditOperation::all()});
}

void PolicyNavigator::deletePressed(QTreeWidgetItem *node)
{
    // Template nodes are deleted and assigned-policy nodes are unassigned. Any other kind of node
    // is ignored.
    const Kind kind = CommandTree::nodeOf(node).kind;
    if (kind == Kind::Template) {
        m_tree->setCurrentItem(node);
        DeletepolicyMenuItemClick();
    }
    else if (kind == Kind::AssignedPolicy)
        removeAssignment(node);
}

void PolicyNavigator::Removepolicyfromuser1Click()
{
    removeAssignment(m_tree->currentItem());
}

void PolicyNavigator::removeAssignment(QTreeWidgetItem *node)
{
    // No assignment is found for a non-assignment node, so nothing happens. A refusal by the store
    // also leaves everything as it is.
    const std::optional<Assignment> assignment = CommandTree::assignmentOf(node);
    if (!assignment || !m_store.removeAssignment(*assignment))
        return;
    showChange();
    // After the rebuild the profile node is found again by name and expanded if it still exists.
    if (QTreeWidgetItem *profile = m_tree->profileNode(assignment->profile))
        profile->setExpanded(true);
}

void PolicyNavigator::dropTemplate(QTreeWidgetItem *templateNode, QTreeWidgetItem *profileNode)
{
    const NavigatorNode policy = CommandTree::nodeOf(templateNode);
    const QString profile = profileNode->text(0);
    if (!m_store.framesRead())
        m_store.readFrames();
    const QList<TimeFrame> frames = m_store.assignable();
    QStringList names;
    for (const TimeFrame &frame : frames)
        names << frame.name;
    // A frame whose assignment the host refused is offered again, chosen as it was.
    QString refused;
    // The form is made anew on every pass. The loop ends on Cancel or on success; it repeats after
    // a text that matches no frame name, or after the host refuses. For example, with frames Day
    // and Night, a refused choice of Night reopens the form with Night chosen.
    for (;;) {
        TPolicyAssignmentForm form(policy.text, CommandCode::displayName(policy.command), profile, names, window());
        if (!refused.isEmpty())
            form.TimeFrameComboBox->setCurrentText(refused);
        if (Dialogs::execModal(&form) != QDialog::Accepted)
            break;
        const auto frame = std::find_if(frames.cbegin(), frames.cend(), [&form](const TimeFrame &f) {
            return f.name == form.TimeFrameComboBox->currentText();
        });
        // An invalid choice does not change refused, so the next form keeps any frame chosen
        // before.
        if (frame == frames.cend()) {
            Dialogs::showMessage(QStringLiteral("Please choose a valid timeframe from the list."));
            continue;
        }
        const int timeId = frame->id;
        if (!m_store.assign(profile, policy.text, timeId, policy.command)) {
            refused = frame->name;
            continue;
        }
        showChange();
        // The tree was filled again: the new assignment is the node shown, with its pages.
        if (QTreeWidgetItem *assigned = m_tree->assignedNode({profile, timeId, policy.text, policy.command})) {
            m_tree->setCurrentItem(assigned);
            CommandTreeClick();
        }
        break;
    }
    // The profile node is expanded whatever the outcome, Cancel included.
    if (QTreeWidgetItem *node = m_tree->profileNode(profile))
        node->setExpanded(true);
}

void PolicyNavigator::prepareAssignment()
{
    // Runs once until showChange or signedOn clears m_assignPrepared.
    if (m_assignPrepared)
        return;
    m_store.readFrames();
    InitPolicyLists();
    const QList<TimeFrame> frames = m_store.assignable();
    for (QWidget *page : std::as_const(m_framePages)) {
        MainRulePageControl->removeTab(MainRulePageControl->indexOf(page));
        // The shared panel is moved out before its page is deleted, so it does not die with that
        // page.
        if (m_chooserPanel->parent() == page)
            m_chooserPanel->setParent(this);
        page->deleteLater();
    }
    m_framePages.clear();
    // Removing the old frame tabs leaves Who at index 7 in the table order, so three frames become
    // tabs 8, 9 and 10 named t1, t2 and t3.
    const int first = MainRulePageControl->indexOf(m_pages.value(Page::Who)) + 1;
    for (int i = 0; i < frames.size(); ++i) {
        auto *page = new QWidget(this);
        page->setObjectName(i == 0 ? QStringLiteral("t1") : QStringLiteral("t%1").arg(i + 1));
        new QVBoxLayout(page);
        MainRulePageControl->insertTab(first + i, page, frames.at(i).name);
        m_framePages << page;
    }
    const AssignmentTable::Templates templates = m_store.templates();
    for (const QString &code : CommandCode::codes()) {
        QComboBox *box = m_choosers.value(code);
        box->clear();
        box->addItems(templates.value(code));
    }
    // A new table forgets the earlier choices. m_currentFrame of -1 makes the first SavePolicyInfo
    // do nothing.
    m_table = AssignmentTable(frames);
    m_currentFrame = -1;
    m_assignPrepared = true;
}

void PolicyNavigator::AssignPoliciesMenuItemClick()
{
    m_view.assigning = true;
    // The first call shows the assignment pages. The second, after prepareAssignment, applies the
    // rules to any frame tabs just inserted.
    updatePages();
    loadInformation(PageRules::assignmentPages().information);
    prepareAssignment();
    WhoSelectedUsers->clear();
    // Set only by Assignpoliciestouser1Click: the profile node under the pop-up is put in the Who
    // list, and the flag is cleared for the next use.
    if (m_preselect) {
        if (QTreeWidgetItem *node = m_tree->currentItem())
            WhoSelectedUsers->addItem(node->text(0));
        m_preselect = false;
    }
    updatePages();
    setActivePage(PageRules::assignmentPages().active);
}

void PolicyNavigator::Assignpoliciestouser1Click()
{
    // Works only from a profile node.
    if (CommandTree::nodeOf(m_tree->currentItem()).kind != Kind::Profile)
        return;
    m_preselect = true;
    AssignPoliciesMenuItemClick();
}

void PolicyNavigator::MainRulePageControlChange(int index)
{
    // Tab changes made under m_switching are ignored. Any tab not handled below needs no entry
    // work.
    if (m_switching)
        return;
    QWidget *page = MainRulePageControl->widget(index);
    const int frame = int(m_framePages.indexOf(page));
    if (frame >= 0) {
        enterFrame(frame);
    } else if (page == m_pages.value(Page::AssignSummary)) {
        showAssignmentSummary();
    } else if (page == m_controls) {
        m_controls->enterPage();
    } else if (page == m_summary) {
        // The controls are saved before the summary is rebuilt, so the summary shows their current
        // values.
        m_controls->savePolicy();
        m_summary->rebuild();
        m_summary->PolicyNameEditChange();
    }
}

QStringList PolicyNavigator::whoProfiles() const
{
    QStringList profiles;
    for (int i = 0; i < WhoSelectedUsers->count(); ++i)
        profiles << WhoSelectedUsers->item(i)->text();
    return profiles;
}

void PolicyNavigator::enterFrame(int frame)
{
    // The leaving frame's choices are saved while m_currentFrame still points at it.
    SavePolicyInfo();
    m_currentFrame = frame;
    // The table is loaded for a Who profile before the choosers are filled from it.
    WhoSelectedUser();
    // Adding the panel to the frame's layout reparents it into that tab.
    m_framePages.at(frame)->layout()->addWidget(m_chooserPanel);
    m_chooserPanel->show();
    RestorePolicyInfo();
}

void PolicyNavigator::SavePolicyInfo()
{
    // Nothing is saved before the first frame is entered. After that, each code's box text is
    // stored under the frame's id.
    if (m_currentFrame < 0)
        return;
    const int timeId = m_table.frames().at(m_currentFrame).id;
    for (const QString &code : CommandCode::codes())
        m_table.choose(timeId, code, m_choosers.value(code)->currentText());
}

void PolicyNavigator::RestorePolicyInfo()
{
    // Needs a valid m_currentFrame, which only enterFrame sets before calling this.
    const TimeFrame &frame = m_table.frames().at(m_currentFrame);
    for (const QString &code : CommandCode::codes())
        m_choosers.value(code)->setCurrentText(m_table.templateFor(frame.id, code));
    m_frameDescription->setText(QStringLiteral("Policies you choose below will be applied to the time period with "
                                               "the following description: ")
                                + frame.description);
}

void PolicyNavigator::WhoSelectedUser()
{
    if (WhoSelectedUsers->count() == 0)
        return;
    // The Who list's current item is used, or its first item if none is current. An empty list
    // leaves the table as it is.
    const QListWidgetItem *item =
        WhoSelectedUsers->currentItem() ? WhoSelectedUsers->currentItem() : WhoSelectedUsers->item(0);
    m_table.load(item->text(), m_store.assignments());
}

void PolicyNavigator::showAssignmentSummary()
{
    PoliciesAppliedLabel->hide();
    auto *users = m_pages.value(Page::AssignSummary)->findChild<QListWidget *>(QStringLiteral("PolicyAssignUsersListBox"));
    users->clear();
    users->addItems(whoProfiles());
    // The choices of the frame shown last are saved, so the summary includes them.
    SavePolicyInfo();
    SummaryRichText::render(PolicyAssignSummaryRichEdit, m_table.summary());
}

void PolicyNavigator::ApplyPolicyAssociationsButtonClick()
{
    const BusyCursor busy;
    const QStringList profiles = whoProfiles();
    // Nothing is written, and no lists are refreshed, when the Who list is empty.
    if (profiles.isEmpty())
        return;
    SavePolicyInfo();
    const bool applied = m_store.applyTable(m_table, profiles);
    // The store read the host's lists again before it wrote.
    m_editor.setLists(m_store.lists());
    if (!applied)
        return;
    // The label stays visible until showAssignmentSummary hides it on the next visit to the
    // summary tab.
    PoliciesAppliedLabel->show();
    showChange();
}
