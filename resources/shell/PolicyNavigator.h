#pragma once

#include "resources/assignment/AssignmentTable.h"
#include "resources/editor/EditorModel.h"
#include "resources/navigator/PageRules.h"
#include "resources/store/PolicyStore.h"

#include <QHash>
#include <QSplitter>

class BasicTabSheet;
class CommandTree;
class PermissionsTabSheet;
class ResourceControlsPage;
class ResourcesTabSheet;
class SummaryTabSheet;
class TrackingTabSheet;
class QAction;
class QComboBox;
class QLabel;
class QListWidget;
class QMenu;
class QPushButton;
class QTabWidget;
class QTextBrowser;
class QTextEdit;
class QTreeWidgetItem;

// The resources program's window content: the command tree on the left and the rule
// pages on the right. A click on a node shows its pages and loads the policy editor's
// pages; which pages show and which pop-up items are enabled is derived in one place
// from PageRules. The host's policies, time frames and every change to them go through
// the policy store; the navigator keeps the assignment pages' table and routes the
// user's clicks, drops and menu items to the store.
class PolicyNavigator : public QSplitter
{
    Q_OBJECT

public:
    using Page = PageRules::Page;

    explicit PolicyNavigator(QWidget *parent = nullptr);

    // After a sign-on: the information texts' folder and the host's data library; loads
    // the lists, the profiles and the tree, afresh after a change of connection.
    void signedOn(const QString &installDir, const QString &dataLibrary);

    CommandTree *tree() const { return m_tree; }
    QTabWidget *pages() const { return MainRulePageControl; }
    bool isPageVisible(Page page) const;
    Page activePage() const;
    const EditorModel &editor() const { return m_editor; }
    BasicTabSheet *basicPage() const { return m_basic; }
    PermissionsTabSheet *permissionsPage() const { return m_permissions; }
    ResourcesTabSheet *resourcesPage() const { return m_resources; }
    ResourceControlsPage *controlsPage() const { return m_controls; }
    TrackingTabSheet *trackingPage() const { return m_tracking; }
    SummaryTabSheet *summaryPage() const { return m_summary; }

    void CommandTreeClick();
    // The jumps of the Define policies menu and the tool bar.
    void jump(const QString &code);
    void DefineWorkdayMenuItemClick();
    void AssignPoliciesMenuItemClick();
    void Assignpoliciestouser1Click();
    void Removepolicyfromuser1Click();
    // A new policy of the selected command with the defaults, or with everything of the
    // selected template but its name and description; Cancel starts afresh.
    void NewpolicyMenuItemClick();
    void NewpolicyusingselectedMenuItemClick();
    void SummaryCancelButtonClick();
    // Writes the policy of the pages; on success the tree shows it, on failure the
    // pages stay as they are.
    void SummaryCreateButtonClick();
    void DeletepolicyMenuItemClick();
    void ApplyPolicyAssociationsButtonClick();
    // A template node dropped onto a profile node: asks for the frame and assigns.
    void dropTemplate(QTreeWidgetItem *templateNode, QTreeWidgetItem *profile);

    // The pages the assignment adds: one per time frame, and the assignment summary.
    QList<QWidget *> framePages() const { return m_framePages; }
    QComboBox *chooser(const QString &code) const { return m_choosers.value(code); }
    QListWidget *WhoSelectedUsers = nullptr;
    QListWidget *ProfileTree = nullptr;
    QTextEdit *PolicyAssignSummaryRichEdit = nullptr;
    QTextBrowser *InfoRichEdit = nullptr;
    QListWidget *ReportListView = nullptr;
    QPushButton *AddProfileButton = nullptr;
    QPushButton *RemoveProfileButton = nullptr;
    QPushButton *DisplayReportButton = nullptr;
    QLabel *PoliciesAppliedLabel = nullptr;

signals:
    // A report of the Reports page was opened.
    void reportRequested(const QString &name);

private:
    QWidget *buildPage(Page page);
    QWidget *buildWhoPage();
    QWidget *buildChooserPanel();
    QWidget *buildAssignSummaryPage();
    QWidget *buildReportsPage();
    void buildPopup();
    void addPage(QWidget *page, const QString &caption);

    // The one place that sets which pages show and which pop-up items are enabled.
    void updatePages();
    Page pageOf(QWidget *tab) const;
    void setActivePage(Page page);
    void loadInformation(const QString &name);
    void fillReports(const QString &category);
    void showEditor();
    QString selectedCommand() const;
    void enterSummary();
    void ProfileTreeDblClick();
    void RemoveProfileButtonClick();
    void DisplayReportButtonClick();

    bool InitPolicyLists();
    void InitWholePolicyTree();
    void InitUserTree();
    void putPoliciesUnderUsers();
    void addUserPolicies(QTreeWidgetItem *profile);
    void showChange();
    void deletePressed(QTreeWidgetItem *node);
    void removeAssignment(QTreeWidgetItem *node);

    void prepareAssignment();
    void MainRulePageControlChange(int index);
    void enterFrame(int frame);
    void SavePolicyInfo();
    void RestorePolicyInfo();
    void WhoSelectedUser();
    void showAssignmentSummary();
    QStringList whoProfiles() const;

    PolicyStore m_store;
    EditorModel m_editor;
    CommandTree *m_tree;
    QTabWidget *MainRulePageControl;
    QHash<Page, QWidget *> m_pages;
    BasicTabSheet *m_basic = nullptr;
    PermissionsTabSheet *m_permissions = nullptr;
    ResourcesTabSheet *m_resources = nullptr;
    ResourceControlsPage *m_controls = nullptr;
    TrackingTabSheet *m_tracking = nullptr;
    SummaryTabSheet *m_summary = nullptr;
    QWidget *m_chooserPanel = nullptr;
    QLabel *m_frameDescription = nullptr;
    QHash<QString, QComboBox *> m_choosers;
    QList<QWidget *> m_framePages;
    QMenu *PolicyPopupMenu = nullptr;
    QList<QAction *> m_popup; // new with defaults, new using selected, delete, assign, remove

    QString m_installDir;
    QString m_dataLibrary;
    PageRules::View m_view;
    bool m_usersPolicies = false;
    bool m_assignPrepared = false;
    bool m_preselect = false;
    AssignmentTable m_table;
    int m_currentFrame = -1;
    bool m_switching = false;
};
