/*
 * Starts the database program for a demo driver with nobody at the keyboard. It checks for exactly
 * one argument and a non-empty password from the environment, then installs the unattended answers
 * before the main window exists. It runs the window's timer handler once directly, then passes the
 * window and path to the driver's photograph callback. The callback's result becomes the exit
 * code.
 */
#include "programs/database/DemoSession.h"

#include "clientshell/database/TMainForm.h"
#include "programs/demo/UnattendedSignOn.h"
#include "programs/database/DatabaseProgram.h"

#include <QApplication>
#include <QLineEdit>

#include <cstdio>

namespace DemoSession {

int run(int argc, char *argv[], const char *program, const char *nothing, const DialogAnswer &otherDialogs,
        const Photograph &photograph)
{
    QApplication app(argc, argv);
    const QString password = qEnvironmentVariable("PILVARO_DEMO_PASSWORD");
    // Exit code 2 marks a usage error; 1 marks a window that is not usable or a picture that was
    // not taken.
    if (argc != 2 || password.isEmpty()) {
        std::fprintf(stderr, "usage: PILVARO_DEMO_PASSWORD=... %s PICTURES\n", program);
        return 2;
    }
    DatabaseProgram::setUpApplication();
    UnattendedSignOn::install("database", password, otherDialogs);
    TMainForm mainForm(DatabaseProgram::views());
    if (!mainForm.isUsable())
        return 1;
    mainForm.resize(1280, 800);
    // The handler is called synchronously instead of waiting for the timer, so its work is done
    // before photographing; any dialogs it opens meet the hooks installed above.
    mainForm.MainTimerTimer();
    const QString path = QString::fromLocal8Bit(argv[1]);
    if (!photograph(mainForm, path)) {
        std::fprintf(stderr, "%s: %s\n", program, nothing);
        return 1;
    }
    std::printf("saved to %s\n", qPrintable(path));
    return 0;
}

} // namespace DemoSession
