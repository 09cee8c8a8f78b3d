#pragma once

#include <QHash>
#include <QIcon>
#include <QString>

#include <utility>

class TMSTreeNode;
class TMSTreeView;

// The node collection of a multi-select tree: adds, inserts, deletes and orders nodes.
// Names: PascalCase ones are the system's own and kept as it names them; camelCase
// functions and m_ members are ours.
class TMSTreeNodes
{
public:
    explicit TMSTreeNodes(TMSTreeView *owner);

    TMSTreeView *Owner() const { return m_owner; }

    // `sibling` or `parent` may be none: the node goes to the top level.
    TMSTreeNode *Add(TMSTreeNode *sibling, const QString &text);
    TMSTreeNode *AddFirst(TMSTreeNode *sibling, const QString &text);
    TMSTreeNode *AddChild(TMSTreeNode *parent, const QString &text);
    TMSTreeNode *AddChildFirst(TMSTreeNode *parent, const QString &text);
    // Inserts before `sibling` (at the end of the top level when none).
    TMSTreeNode *Insert(TMSTreeNode *sibling, const QString &text);

    void Delete(TMSTreeNode *node);
    void Clear();

    void BeginUpdate();
    void EndUpdate();

    int Count() const;
    TMSTreeNode *Item(int index) const; // in depth-first order
    TMSTreeNode *GetFirstNode() const;

    // Gives `start` (the first node when none) and every node after it consecutive whole
    // order keys, beginning with its own key rounded, plus 3.
    void ReOrder(TMSTreeNode *start = nullptr);
    // Gives the k-th node from `first` up to, not including, `stop` the key base + k * step;
    // with a step of 0 or less renumbers from the node before `first`.
    void OrderChildren(TMSTreeNode *first, TMSTreeNode *stop, long double base, long double step);

    // A node's icon from the view's images: normal, and `selectedIndex` when selected.
    // Composed once per pair of images and shared by every node that shows them.
    QIcon nodeIcon(int imageIndex, int selectedIndex);

private:
    TMSTreeNode *place(TMSTreeNode *node, TMSTreeNode *parent, int index);
    TMSTreeNode *siblingAt(TMSTreeNode *parent, int index) const;
    // Order key for a node just put into the tree between its depth-first neighbours.
    void assignOrder(TMSTreeNode *node, TMSTreeNode *previous, TMSTreeNode *next);

    TMSTreeView *m_owner;
    int m_updateCount = 0;
    // Keyed by the cache keys of the two images, so that new images never meet an old icon.
    QHash<std::pair<qint64, qint64>, QIcon> m_icons;
};
