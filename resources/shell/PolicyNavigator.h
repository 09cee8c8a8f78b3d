#pragma once

#include "resources/assignment/AssignmentTable.h"
#include "resources/frames/TimeFrame.h"
#include "resources/navigator/PageRules.h"
#include "resources/templates/PolicyTemplate.h"
#include "resources/templates/SummaryLine.h"

#include <QHash>
#include <QSplitter>

class CommandTree;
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
// pages on the right. A click on a node shows its pages (PageRules); the navigator
// keeps the host's policy lists, the time frames and the assignment pages' table, and
// writes assignments by drag and drop and by the assignment pages.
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
    QList<QAction *> popupActions() const;
    const PolicyLists &lists() const { return m_lists; }
    const QList<TimeFrame> &frames() const { return m_frames; }

    void CommandTreeClick();
    // The jumps of the Define policies menu and the tool bar.
    void jump(const QString &code);
    void DefineWorkdayMenuItemClick();
    void AssignPoliciesMenuItemClick();
    void Assignpoliciestouser1Click();
    void Removepolicyfromuser1Click();
    void ApplyPolicyAssociationsButtonClick();
    // A template node dropped onto a profile node: asks for the frame and assigns.
    void dropTemplate(QTreeWidgetItem *templateNode, QTreeWidgetItem *profile);

    // The pages the assignment adds: one per time frame, and the assignment summary.
    QList<QWidget *> framePages() const { return m_framePages; }
    QComboBox *chooser(const QString &code) const { return m_choosers.value(code); }
    QListWidget *WhoSelectedUsers = nullptr;
    QListWidget *ProfileTree = nullptr;
    QTextEdit *PolicyAssignSummaryRichEdit = nullptr;
    QTextEdit *PolicySummaryRichEdit = nullptr;
    QTextBrowser *InfoRichEdit = nullptr;
    QListWidget *ReportListView = nullptr;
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

    void HideAllTabs();
    void showPage(QWidget *page, bool visible);
    void loadInformation(const QString &name);
    void showTemplate(const QString &name, const QString &code);
    void fillReports(const QString &category);
    static void render(QTextEdit *box, const SummaryLines &lines);

    bool InitPolicyLists();
    void InitWholePolicyTree();
    void InitUserTree();
    void putPoliciesUnderUsers();
    void addUserPolicies(QTreeWidgetItem *profile);
    bool GetTimeFrames();
    void refreshAfterChange();
    void deletePressed(QTreeWidgetItem *node);
    void deleteTemplate(QTreeWidgetItem *node);
    void removeAssignment(QTreeWidgetItem *node);

    void prepareAssignment();
    void MainRulePageControlChange(int index);
    void enterFrame(int frame);
    void SavePolicyInfo();
    void RestorePolicyInfo();
    void WhoSelectedUser();
    void showAssignmentSummary();
    QStringList whoProfiles() const;
    bool runUnit(const QStringList &statements, const QString &head);
    static void refresh(const QStringList &profiles);

    CommandTree *m_tree;
    QTabWidget *MainRulePageControl;
    QHash<Page, QWidget *> m_pages;
    QWidget *m_assignSummaryPage = nullptr;
    QWidget *m_chooserPanel = nullptr;
    QLabel *m_frameDescription = nullptr;
    QHash<QString, QComboBox *> m_choosers;
    QList<QWidget *> m_framePages;
    QMenu *PolicyPopupMenu = nullptr;
    QList<QAction *> m_popup; // new with defaults, new using selected, delete, assign, remove

    QString m_installDir;
    QString m_dataLibrary;
    PolicyLists m_lists;
    QList<TimeFrame> m_frames;
    bool m_framesLoaded = false;
    bool m_usersPolicies = false;
    bool m_assignPrepared = false;
    bool m_preselect = false;
    AssignmentTable m_table;
    int m_currentFrame = -1;
    bool m_switching = false;
};
