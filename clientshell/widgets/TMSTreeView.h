#pragma once

#include "clientshell/widgets/TMSTreeNodes.h"

#include <QIcon>
#include <QList>
#include <QTreeWidget>

class TMSTreeNode;

// A tree in which the user selects several nodes (Ctrl+click, Shift+click, Shift+arrow
// keys) and in which a right click can pick the node under the mouse for a popup menu
// without changing the selection. The multi-selection is kept in the order the nodes
// were added; the control's own current node is `Selected`.
// Names: PascalCase ones are the system's own and kept as it names them; camelCase
// functions and m_ members are ours.
class TMSTreeView : public QTreeWidget
{
    Q_OBJECT

public:
    enum DragMode { dmManual, dmAutomatic };

    explicit TMSTreeView(QWidget *parent = nullptr);
    ~TMSTreeView() override;

    TMSTreeNodes &Items() { return m_nodes; }

    bool MultiSelect() const { return m_multiSelect; }
    void setMultiSelect(bool on);
    bool RightClickSelect() const { return m_rightClickSelect; }
    void setRightClickSelect(bool on) { m_rightClickSelect = on; }
    DragMode dragMode() const { return m_dragMode; }
    void setDragMode(DragMode mode);

    int SelCount() const;
    TMSTreeNode *SelNodes(int index) const;
    // The right-clicked node while a right click is handled with RightClickSelect on,
    // else the control's current node.
    TMSTreeNode *Selected() const;
    void setSelected(TMSTreeNode *node);

    void AddSelNode(TMSTreeNode *node);
    void DelSelNode(TMSTreeNode *node);
    void ClearSelNodes();
    int FindSelNode(TMSTreeNode *node) const; // 0 when listed, -1 when not

    // Only the look of a node: no selection change, no event.
    void MakeSelected(TMSTreeNode *node, bool selected);
    void MakeFocused(TMSTreeNode *node, bool focused);

    void setImages(const QList<QIcon> &images);
    QIcon image(int index) const;

    static TMSTreeNode *node(QTreeWidgetItem *item);

signals:
    void change(TMSTreeNode *node);
    // Before children are shown; clearing `allow` keeps the node collapsed.
    void expanding(TMSTreeNode *node, bool *allow);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    bool viewportEvent(QEvent *event) override;
    void startDrag(Qt::DropActions supportedActions) override;

private:
    friend class TMSTreeNodes;

    void currentNodeChanged(QTreeWidgetItem *current, QTreeWidgetItem *previous);
    void applySelectionRules(TMSTreeNode *newNode, TMSTreeNode *oldNode);
    void selectRange(TMSTreeNode *newNode, TMSTreeNode *oldNode);
    void selectOnly(TMSTreeNode *node);
    void nodeAdded();
    void forgetNode(TMSTreeNode *node);
    void setDeleting(bool deleting);
    void onItemExpanded(QTreeWidgetItem *item);
    void clearButtonFlags();

    TMSTreeNodes m_nodes;
    QList<TMSTreeNode *> m_selNodes;
    QList<QIcon> m_images;
    bool m_multiSelect = false;
    bool m_rightClickSelect = false;
    DragMode m_dragMode = dmManual;
    bool m_ctrlDown = false;
    bool m_shiftDown = false;
    bool m_shiftKeyDown = false;
    bool m_deleting = false;
    bool m_dragged = false;
    bool m_quiet = false; // changes of the look only: no rules, no event
    TMSTreeNode *m_rClickNode = nullptr;
    TMSTreeNode *m_pendingDragNode = nullptr; // pressed, listed node of an automatic drag
};
