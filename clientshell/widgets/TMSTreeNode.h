#pragma once

#include <QTreeWidgetItem>
#include <QVariant>

class TMSTreeView;

// One node of a multi-select tree. Besides its text, data and images it carries an
// order key that grows along the depth-first order of the tree; the view uses it to
// tell in which direction a Shift selection runs.
// Names: PascalCase ones are the system's own and kept as it names them; camelCase
// functions and m_ members are ours.
class TMSTreeNode : public QTreeWidgetItem
{
public:
    static constexpr int Type = QTreeWidgetItem::UserType + 1;

    enum AttachMode { naAdd, naAddFirst, naAddChild, naAddChildFirst, naInsert };

    explicit TMSTreeNode(const QString &text = QString());

    QString Text() const { return text(0); }
    void setText(const QString &text) { QTreeWidgetItem::setText(0, text); }

    QVariant Data() const { return m_data; }
    void setData(const QVariant &data) { m_data = data; }

    long double Order() const { return m_order; }
    void setOrder(long double order) { m_order = order; }

    int ImageIndex() const { return m_imageIndex; }
    void setImageIndex(int index);
    int SelectedIndex() const { return m_selectedIndex; }
    void setSelectedIndex(int index);

    bool HasChildren() const;
    void setHasChildren(bool hasChildren);
    int Level() const;

    TMSTreeNode *parentNode() const;
    TMSTreeNode *childNode(int index) const;
    TMSTreeNode *nextSiblingNode() const;
    // The next and previous node in depth-first order over the whole tree.
    TMSTreeNode *GetNext() const;
    TMSTreeNode *GetPrev() const;
    // The first node after this one and all its descendants.
    TMSTreeNode *nextAfterChildren() const;
    bool isDescendantOf(const TMSTreeNode *node) const;

    TMSTreeView *view() const;

    // Moves the node (with its children) relative to `destination`; a move under its own
    // descendant does nothing.
    void MoveTo(TMSTreeNode *destination, AttachMode mode);

    // Copies text, data, images and order (not the children).
    void Assign(const TMSTreeNode &source);

    void updateIcon();

private:
    QVariant m_data;
    long double m_order = -1;
    int m_imageIndex = -1;
    int m_selectedIndex = -1;
};
