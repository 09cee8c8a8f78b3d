#pragma once

#include "resources/navigator/NavigatorNode.h"

#include <QList>
#include <QString>

// What a click on a node of the command tree shows: the pages of the rule page control,
// the page made active, the information text, the pop-up items enabled, what the
// editor pages load and what the report list lists.
namespace PageRules {

enum class Page { Information, Permissions, Basic, ResourcesDefaults, ResourceControls, Tracking, Summary, Who, Reports };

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

// The information text of a command: "RVrunqry", "RVopnqryf", "RVodbc", "RVstrsql", "RVrunsqlstm".
QString informationOf(const QString &command);

} // namespace PageRules
