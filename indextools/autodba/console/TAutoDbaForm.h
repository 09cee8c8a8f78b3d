#pragma once

#include "indextools/autodba/console/AdviceStatusBar.h"
#include "indextools/autodba/console/AutoDbaActions.h"
#include "indextools/autodba/console/AutoDbaTree.h"
#include "indextools/autodba/console/ConsoleBusyBox.h"
#include "clientshell/ToolContext.h"

#include <QList>
#include <QWidget>

#include <functional>
#include <memory>

class AdviceLinks;
class QAction;
class QKeyEvent;
class QMenu;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class QUrl;
class TBsDataGrid;
class TRunCmd;
class TRunSql;

// The "Autonomic DBA" console: a fixed tree of views and actions, the advice grid
// with its layout files, and a status bar of counts. View nodes switch the grid with
// ChangeDlo; action nodes and most popup items go to the AutoDbaActions it owns.
// Names: PascalCase ones are the system's own and kept as it names them; camelCase
// functions and m_ members are ours.
class TAutoDbaForm : public QWidget
{
    Q_OBJECT

public:
    TAutoDbaForm(ToolContext context, std::unique_ptr<AutoDbaActions> actions,
                 QWidget *parent = nullptr);
    ~TAutoDbaForm() override;

    QWidget *Panel1;
    QToolButton *SpeedButton1;
    AutoDbaTree *PanelView;
    QWidget *RightPanel;
    TBsDataGrid *AutoDbaGrid;
    AdviceStatusBar *StatusBar1;
    QWidget *offSwitch = nullptr;

    bool display = true;
    QTreeWidgetItem *CurSelect = nullptr;
    QTreeWidgetItem *HoverNode = nullptr;
    // The application's hint timings before the window changed them; put back on close.
    int defaultHintHidePause = -1;
    int defaultHintPause = 0;
    bool HandlingMouseUp = false;
    bool ShowedGettingStarted = false;
    bool Subsetted = false;

    QMenu *RightClickMenu() const { return m_menu; }
    // A popup item by its object name ("Execute", "Inline2", "SubsetByField", ...).
    QAction *popupItem(const QString &name) const;
    const ToolContext &context() const { return m_context; }

    void RefreshClick();
    void ChangeDlo(const QString &layout, const QString &sql, bool checkBoxes);
    void SetCorrectPermissionsView();
    // Runs the job (the grid's refresh, a TRunSql or a TRunCmd) in the busy box titled
    // "Currently running " + title + " .....".
    template<typename Job>
    void RunCommand(Job *job, const QString &title)
    {
        ConsoleBusyBox::run(this, job, title);
    }
    bool ProceedWithRequest();
    static int AutoDbaRowLimit();
    bool CheckIndexPtfs();
    QString GetAdviceCount();
    void SetStatusBarStats();
    QString ComputeHint() const;
    void SubsetByFieldClick();
    void FeedbackClick();
    void SpeedButton1Click();
    void Hyperlink(int column);
    void FormActivate();
    // What a tree action node or a grid menu item does.
    void runAction(AutoDbaAction action);

    // A tree click on the selected node; `underMouse` is the node under the mouse
    // (the selected one for the Enter key).
    void PanelViewClick(QTreeWidgetItem *underMouse);
    void PanelViewKeyUp(const QKeyEvent &key);
    void PanelViewMouseMove(const QPoint &pos);
    // The node at a path of texts from its root, such as "View advice/All advised".
    QTreeWidgetItem *node(const QString &path) const;
    // Selected grid rows, first to last.
    QList<int> selectedRows() const;
    QString statusText(int panel) const;

    // The cells holding this prefix are links.
    static QString linkPrefix();
    // Opens a link; the desktop's browser unless a test replaces it.
    std::function<bool(const QUrl &url)> openUrl;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void createTree();
    void createRightPanel();
    void createMenu();
    void addKeys();
    void dispatch(QTreeWidgetItem *previous);
    bool showViewNode(QTreeWidgetItem *previous);
    bool runActionNode(QTreeWidgetItem *previous);
    void restoreNode(QTreeWidgetItem *previous);
    void updateCaption();
    void gridMouseUp(const QPoint &pos);
    void checkStateChanged(int row);

    ToolContext m_context;
    std::unique_ptr<AutoDbaActions> m_actions;
    QMenu *m_menu = nullptr;
    AdviceLinks *m_links = nullptr;
    // Rows are being loaded: check states set by the load are no user's toggles.
    bool m_loadingRows = false;
};
