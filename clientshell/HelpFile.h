#pragma once

#include <QString>
#include <QUrl>

#include <functional>

// The program's help: an HTML document in the install folder (the application's help
// file) opened in the desktop's browser, at a topic anchor. Failures are told to the
// user in a box.
class HelpFile
{
public:
    // Topic anchors of the help document.
    static QString contents();           // ""
    static QString search();             // "search"
    static QString usingHelp();          // "using-help"
    static QString autoDbaGettingStarted(); // "autodba-getting-started"
    static QString sqlOptions();         // "sql-options"

    // Opens the application's help file at `topic`; false (after a box) when it
    // could not be opened.
    static bool show(const QString &topic = QString());

    // Test seam: opens a URL instead of the desktop; an empty function restores it.
    using Opener = std::function<bool(const QUrl &url)>;
    static void setOpener(Opener opener);
};
