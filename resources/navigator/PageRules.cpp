/*
 * Decides, per clicked node, the rule pages, information text, pop-up items, editor loading and
 * report list. pagesFor starts every node from the Information page alone and hands command and
 * template nodes to policyPages. visiblePages filters only a set containing Permissions, which
 * only policyPages produces.
 */
#include "resources/navigator/PageRules.h"

#include "resources/templates/CommandCode.h"

using Kind = NavigatorNode::Kind;

namespace PageRules {

namespace {

PageSet policyPages(const NavigatorNode &node)
{
    PageSet set;
    set.visible = {Page::Information, Page::Permissions, Page::Basic, Page::ResourcesDefaults};
    // Resource controls sit between ResourcesDefaults and Tracking, and only for commands
    // CommandCode says have them.
    if (CommandCode::hasResourceControls(node.command))
        set.visible << Page::ResourceControls;
    set.visible << Page::Tracking << Page::Summary;
    set.information = informationOf(node.command);
    set.popup.newWithDefaults = true;
    set.editor = PageSet::Editor::Defaults;
    // A command node starts a new policy from defaults; a template node also loads the selected
    // template and allows copying or deleting it.
    if (node.kind == Kind::Template) {
        set.popup.newUsingSelected = true;
        set.popup.deletePolicy = true;
        set.editor = PageSet::Editor::Load;
    }
    return set;
}

} // namespace

PageSet pagesFor(const NavigatorNode &node)
{
    PageSet set;
    set.visible = {Page::Information};
    switch (node.kind) {
    case Kind::GeneralInformation:
        set.information = QStringLiteral("RVinfo");
        break;
    case Kind::Policies:
        set.information = QStringLiteral("RVpolicy");
        set.editor = PageSet::Editor::Defaults;
        break;
    case Kind::Command:
    case Kind::Template:
        return policyPages(node);
    case Kind::Users:
    case Kind::Profile:
    case Kind::AssignedPolicy:
        set.information = QStringLiteral("RVusers");
        set.usersPolicies = true;
        // The three user nodes share one set; only the pop-up items differ, assigning on a profile
        // and removing on an assigned policy.
        set.popup.assignToUser = node.kind == Kind::Profile;
        set.popup.removeFromUser = node.kind == Kind::AssignedPolicy;
        break;
    case Kind::Reports:
    case Kind::ReportCategory:
        set.information = QStringLiteral("RVreports");
        set.visible << Page::Reports;
        set.reports = node.kind == Kind::Reports ? PageSet::ReportList::All : PageSet::ReportList::Category;
        // The Reports node keeps the information page active, while a category opens straight on
        // its report list.
        set.active = node.kind == Kind::Reports ? Page::Information : Page::Reports;
        break;
    }
    return set;
}

PageSet assignmentPages()
{
    PageSet set;
    set.visible = {Page::Information, Page::Who, Page::Frames, Page::AssignSummary};
    set.information = QStringLiteral("RVassign");
    return set;
}

QList<Page> visiblePages(const View &view)
{
    // An open assignment replaces the node's pages entirely.
    if (view.assigning)
        return assignmentPages().visible;
    // A set without Permissions is not a policy page set and is shown unfiltered.
    if (!view.node.visible.contains(Page::Permissions))
        return view.node.visible;
    QList<Page> shown;
    for (Page page : view.node.visible) {
        const bool option = page == Page::ResourcesDefaults || page == Page::Tracking;
        if ((option && !view.optionPages) || (page == Page::ResourceControls && !view.resourceControls))
            continue;
        shown << page;
    }
    return shown;
}

QString informationOf(const QString &command)
{
    static const QStringList names{"RVrunqry", "RVopnqryf", "RVodbc", "RVstrsql", "RVrunsqlstm"};
    // names is indexed by the command's position in CommandCode::codes(), so the two must stay in
    // the same order; a code not found gives an empty name.
    const qsizetype at = CommandCode::codes().indexOf(command);
    return at < 0 ? QString() : names.at(at);
}

} // namespace PageRules
