#pragma once

#include <QString>

#include <functional>

class QDialog;
class TMainForm;

// The database program signed on to the demo host without a person at the keyboard,
// for the demo drivers that photograph a tool: the system chooser connects, the sign-on
// takes the password from PILVARO_DEMO_PASSWORD, and every box goes to the terminal.
namespace DemoSession {

// Answers another dialog the tool opens (the chooser and the sign-on are answered here).
using DialogAnswer = std::function<int(QDialog *dialog)>;
// Takes the pictures of the signed-on main window `main` into `path`.
using Photograph = std::function<bool(TMainForm &main, const QString &path)>;

// Runs `program PICTURES` (a picture's file, or a folder of them); returns the process's
// exit code. `nothing` says what
// was missing when no picture could be taken.
int run(int argc, char *argv[], const char *program, const char *nothing, const DialogAnswer &otherDialogs,
        const Photograph &photograph);

} // namespace DemoSession
