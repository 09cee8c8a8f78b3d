/*
 * Builds the console's navigation tree from the fixed treeRoots table. Each root and child gets a
 * standard icon, and the children All advised and Implemented advice each get one node per
 * AutoDbaViews category, shown with that category's picture. node() finds items by a
 * slash-separated path of texts, and actionOf maps a parent/child text pair to an AutoDbaAction.
 * Both therefore depend on node texts matching treeRoots exactly. The minimum width comes from
 * measuring every label, collapsed ones included.
 */
#include "indextools/autodba/console/AutoDbaTree.h"

#include "indextools/autodba/console/AutoDbaViews.h"
#include "indextools/autodba/console/CategoryPictures.h"

#include <QApplication>
#include <QHash>
#include <QStyledItemDelegate>

#include <algorithm>
#include <functional>

namespace {

// One root's text and its children's texts, in display order.
struct TreeRoot
{
    QString text;
    QStringList children;
};

const QList<TreeRoot> &treeRoots()
{
    // These texts double as keys for actionOf and AutoDbaViews::viewOf. Texts such as Discover all
    // appear under both Schedule and Execute now, which is why lookups key on parent and node
    // together.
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

// The nodes' pictures: standard icons drawn at 32 by 32, one per root's kind; the
// categories have their own.
QIcon nodeIcon(const QString &root, int depth)
{
    // A root missing from this table gets the folder icon; every node below a root gets a right
    // arrow, whatever its root.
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
        // Height is icon height plus 4, so with 32-pixel icons every row is 36 pixels high;
        // outside an item view the base size is kept.
        if (const auto *view = qobject_cast<const QAbstractItemView *>(option.widget))
            size.setHeight(view->iconSize().height() + 4);
        return size;
    }
};

} // namespace

AutoDbaTree::AutoDbaTree(QWidget *parent)
    : QTreeWidget(parent)
{
    setObjectName(QStringLiteral("PanelView"));
    setHeaderHidden(true);
    setIconSize(QSize(32, 32));
    setItemDelegate(new NodeRowDelegate(this));
    // Uniform heights hold because the delegate gives every row the same height.
    setUniformRowHeights(true);
    setMouseTracking(true);
    for (const TreeRoot &root : treeRoots()) {
        auto *top = new QTreeWidgetItem(this, {root.text});
        top->setIcon(0, nodeIcon(root.text, 0));
        for (const QString &child : root.children) {
            auto *item = new QTreeWidgetItem(top, {child});
            item->setIcon(0, nodeIcon(root.text, 1));
            // Only these two children receive category nodes, matching viewOf, which accepts a
            // category node only under them.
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
    // All advised also starts expanded so that its categories show. The path must match the
    // treeRoots texts exactly, since node() returns nullptr otherwise.
    node(QStringLiteral("View advice/All advised"))->setExpanded(true);
    // Measured only after every item exists, so the category nodes are counted too.
    setMinimumWidth(labelWidth());
}

// Wide enough for every node's label at its depth, expanded or not, beside a scroll bar.
int AutoDbaTree::labelWidth() const
{
    const QFontMetrics metrics(font());
    int widest = 0;
    std::function<void(const QTreeWidgetItem *, int)> measure = [&](const QTreeWidgetItem *item, int depth) {
        // Each label needs its text advance plus the icon width plus 16 spare pixels, after one
        // indentation step per level counting the root. For example, with indentation 20, a
        // depth-2 label of 100 pixels needs 3*20 + 100 + 32 + 16 = 208.
        const int label = metrics.horizontalAdvance(item->text(0)) + iconSize().width() + 16;
        widest = std::max(widest, (depth + 1) * indentation() + label);
        for (int i = 0; i < item->childCount(); ++i)
            measure(item->child(i), depth + 1);
    };
    for (int i = 0; i < topLevelItemCount(); ++i)
        measure(topLevelItem(i), 0);
    // Adds the frame on both sides and a scroll bar's width, so labels are not clipped when the
    // bar appears.
    return widest + 2 * frameWidth() + style()->pixelMetric(QStyle::PM_ScrollBarExtent);
}

QTreeWidgetItem *AutoDbaTree::node(const QString &path) const
{
    QTreeWidgetItem *current = nullptr;
    // Each segment must equal a child's text at the next level, and the first match wins; a
    // segment with no matching child gives nullptr.
    for (const QString &text : path.split(u'/')) {
        QTreeWidgetItem *next = nullptr;
        // A null current means the search is still at the top level.
        const int count = current ? current->childCount() : topLevelItemCount();
        for (int i = 0; i < count && !next; ++i) {
            QTreeWidgetItem *candidate = current ? current->child(i) : topLevelItem(i);
            if (candidate->text(0) == text)
                next = candidate;
        }
        if (!next)
            return nullptr;
        current = next;
    }
    return current;
}

QString AutoDbaTree::parentText(const QTreeWidgetItem *item)
{
    // A null item also gives an empty string.
    return item && item->parent() ? item->parent()->text(0) : QString();
}

bool AutoDbaTree::actionOf(const QTreeWidgetItem *item, AutoDbaAction *action)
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
    // The key is parent text, a slash, then node text; a root's key begins with a slash and never
    // matches. item is read directly, so it must not be null.
    const auto found = actions.constFind(parentText(item) + u'/' + item->text(0));
    // With no match, *action is left untouched.
    if (found == actions.constEnd())
        return false;
    *action = *found;
    return true;
}
