#pragma once

#include "clientshell/IdxListRow.h"
#include "clientshell/MenuEntry.h"
#include "clientshell/ToolContext.h"

#include <QList>
#include <QWidget>

#include <memory>
#include <optional>

class QAction;
class QLabel;
class QMenu;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class TBsDataGrid;
class TRootObj;

// "ardova/INDEX", the index manager: the advisor's analysis sessions with their
// advice and the history of index builds by category, in a tree beside a grid of
// the selected node's rows. Commands go to the selected node's object.
class TIdxMgrForm : public QWidget
{
    Q_OBJECT

public:
    explicit TIdxMgrForm(ToolContext context, QWidget *parent = nullptr);
    ~TIdxMgrForm() override;

    QTreeWidget *IdxTree = nullptr;
    TBsDataGrid *IdxList = nullptr;
    QLabel *StatusBar = nullptr;
    QPushButton *CreateButton = nullptr;
    QPushButton *DeleteButton = nullptr;
    QMenu *ActionsMenu = nullptr;
    QMenu *TreePopup = nullptr;
    QMenu *ListPopup = nullptr;
    QAction *CreateAction = nullptr;
    QAction *DropAction = nullptr;
    QAction *DeleteAction = nullptr;

    QString LastView;
    QString CurrentNodeText;
    QString CurrentNodeClass;
    // The captured node's own id, when its class has one: names need not be unique.
    std::optional<qint64> CurrentNodeId;
    QString ParentNodeText;
    QString ParentNodeClass;
    bool DropIndexEnabled = false;

    // The connection the window was opened on.
    TBsComm *connection() const { return m_context.connection; }

    static TRootObj *objectOf(QTreeWidgetItem *node);
    TRootObj *selectedObject() const;
    // Adds a child node owning `object`.
    QTreeWidgetItem *addNode(QTreeWidgetItem *parent, std::unique_ptr<TRootObj> object, const QString &text, int image,
                             bool hasChildren);
    // The grid rows selected, in grid order.
    QList<int> selectedRows() const;
    // Create, drop and delete off (delete as given) and the status text emptied.
    void buttonsOff(bool deleteEnabled = false);
    void setStatus(const QString &text);
    // Hands the rows to the create-index dialog under the selected node's text.
    void createIndexes(const QList<IdxListRow> &rows);
    // Runs a delete queue behind the "Delete advice" box.
    void deleteRows(const QStringList &statements);

    void IdxTreeClick();
    void IdxListClick();
    void NewSessionClick();
    void CreateIndexClick();
    void SpeedButton4Click();
    void Dropindex1Click();
    void DeleteButtonClick();
    void Refresh1Click();
    void SpeedButton6Click();
    void CaptureCurrentNodes();
    void RefreshAdvisor();
    // The first activation's steps (the window queues them when first shown).
    void FormActivate();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void buildCommands();
    ToolCommand command(const QString &name, const QString &text, void (TIdxMgrForm::*handler)());
    void ResetSelectedNode();
    QTreeWidgetItem *findNode(const QString &text, const QString &className,
                              Qt::CaseSensitivity sensitivity = Qt::CaseSensitive) const;
    QTreeWidgetItem *findNode(const QString &className, qint64 id) const;
    bool allowed(const QStringList &codes, const QString &refusal) const;
    bool allowedToCreate(const QString &refusal) const;
    void selectNode(QTreeWidgetItem *node);

    ToolContext m_context;
    bool m_activated = false;
    bool m_activationQueued = false;
};
