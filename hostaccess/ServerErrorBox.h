#pragma once

#include <QString>

class TBsComm;

// How a server message reaches the user: the error box with the host's text and,
// when the user chooses Details there, the joblog window of the connection whose call
// failed. Both are created and shown
// on the user-interface thread with the input filter lifted, whichever thread asks;
// the error box and the joblog window after it are handed over together.
class ServerErrorBox
{
public:
    // Shows the error box; true when the user chose Details.
    static bool ask(const QString &text);
    // Shows the joblog window of `connection` modally.
    static void showJoblog(TBsComm *connection);
    // The error box, then the joblog window of `connection` on Details.
    static void show(TBsComm *connection, const QString &text);
    // A plain message box (OK), shown on the user-interface thread.
    static void showMessage(const QString &text);
    // Makes TBsCall show its kept server messages this way, and the notices of the
    // field conversions (a text cut to its field) in plain boxes. Each program's main
    // window installs it as it is made.
    static void install();
};
