#pragma once

#include "resources/navigator/NavigatorNode.h"

#include <QList>
#include <QString>

// What a click on a node of the command tree shows: the pages of the rule page control,
// the page made active, the information text, the pop-up items enabled, what the
// editor pages load and what the report list lists; and the pages the assignment shows.
namespace PageRules {

// Frames stands for the page of each time frame, AssignSummary for the assignment's
// summary.
enum class Page {
    Information,
    Permissions,
    Basic,
    ResourcesDefaults,
    ResourceControls,
    Tracking,
    Summary,
    Who,
    Reports,
    Frames,
    AssignSummary
};

struct Popup
{
    bool newWithDefaults = false;
    bool newUsingSelected = false;
    bool deletePolicy = false;
    bool assignToUser = false;
    bool removeFromUser = false;

    friend bool operator==(const Popup &, const Popup &) = default;
};

struct PageSet
{
    enum class Editor { Keep, Defaults, Load };
    enum class ReportList { Keep, All, Category };

    QList<Page> visible;
    Page active = Page::Information;
    QString information; // the information text's name, such as "RVinfo"
    Popup popup;
    Editor editor = Editor::Keep;
    ReportList reports = ReportList::Keep;
    bool usersPolicies = false; // the assigned policies must be under the users
};

PageSet pagesFor(const NavigatorNode &node);

// The assignment: its information, Who, a page per time frame and its summary.
PageSet assignmentPages();

// What the navigator shows at a moment: the pages of the node clicked last, or of the
// assignment while it is open, and what the editor's policy allows.
struct View
{
    PageSet node;
    bool assigning = false;
    bool optionPages = true;      // the policy may use its command
    bool resourceControls = true; // the policy has resource controls
};

// The pages shown. While the policy may not use its command, its resource defaults,
// resource controls and tracking do not apply; resource controls only where the policy
// has them.
QList<Page> visiblePages(const View &view);

// The information text of a command: "RVrunqry", "RVopnqryf", "RVodbc", "RVstrsql", "RVrunsqlstm".
QString informationOf(const QString &command);

} // namespace PageRules
