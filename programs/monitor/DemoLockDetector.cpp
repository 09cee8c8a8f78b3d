// monitor-demo-lockdetector: the monitor program signed on to the demo host without a
// person at the keyboard, with a real lock wait on the host: one session of its own
// allocates an object exclusively, a second asks for it and waits. The lock detector
// then lists the waiter with its holder, and a picture of the main window with the
// detector is saved to the file named on the command line; the holder lets go and the
// waiter's request completes before the program ends. Every box goes to the terminal.
//
//   PILVARO_DEMO_PASSWORD=... monitor-demo-lockdetector PICTURE

#include "clientshell/ProgramShell.h"
#include "clientshell/widgets/TBsDataGrid.h"
#include "hostaccess/TBsComm.h"
#include "hostaccess/TBsResults.h"
#include "hostaccess/TBsSysList.h"
#include "hostaccess/TExecCmd.h"
#include "hostaccess/forms/TShowException.h"
#include "monitor/common/MonitorState.h"
#include "monitor/locks/TLockGrid.h"
#include "monitor/shell/MonitorShell.h"
#include "programs/demo/UnattendedSignOn.h"
#include "programs/monitor/MonitorProgram.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>

#include <cstdio>

namespace {

// A sample file every demo user may read: a host locks only what exists and what the
// job may use.
const QString object = QStringLiteral("OBJ((SAMPLE/ORDERS *FILE *EXCL))");

// What the demo does with the dialogs beyond the sign-on.
int answerOther(QDialog *dialog)
{
    if (auto *error = qobject_cast<TShowException *>(dialog))
        std::fprintf(stderr, "monitor: %s\n", qPrintable(error->FirstLevelText->text()));
    // The welcome chooser: the detector is opened by its view id below.
    return QDialog::Rejected;
}

// Runs until `done` or for at most a minute, the user interface going on meanwhile.
bool keepGoingUntil(const std::function<bool()> &done)
{
    const QDeadlineTimer deadline(60000);
    while (!done() && !deadline.hasExpired())
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    return done();
}

// A command on a connection of its own, on a worker; false when it failed.
bool runOn(TBsComm *connection, const QString &command)
{
    TExecCmd worker(connection, {command}, false);
    worker.start();
    keepGoingUntil([&worker] { return worker.isFinished(); });
    return worker.isFinished() && !worker.ErrorOccurred();
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const QString password = qEnvironmentVariable("PILVARO_DEMO_PASSWORD");
    if (argc != 2 || password.isEmpty()) {
        std::fprintf(stderr, "usage: PILVARO_DEMO_PASSWORD=... monitor-demo-lockdetector PICTURE\n");
        return 2;
    }
    MonitorShell::setUpApplication();
    UnattendedSignOn::install("monitor", password, answerOther);
    ProgramShell mainForm(MonitorProgram::describe(std::make_shared<MonitorState>()));
    if (!mainForm.isUsable())
        return 1;
    mainForm.MainTimerTimer();
    TBsComm *signedOn = mainForm.SystemList->ActSystem();
    if (!signedOn) {
        std::fprintf(stderr, "monitor-demo-lockdetector: the sign-on failed\n");
        return 1;
    }

    // The holder and the waiter: two more jobs of the demo user.
    TBsSysList holder;
    TBsSysList waiter;
    const QString system = signedOn->SystemName();
    const QString user = signedOn->UserId();
    if (!holder.connectSystem(system, user, password) || !waiter.connectSystem(system, user, password)
        || !runOn(holder.ActSystem(), QStringLiteral("ALCOBJ ") + object + QStringLiteral(" WAIT(0)"))) {
        std::fprintf(stderr, "monitor-demo-lockdetector: the holder's lock could not be made\n");
        return 1;
    }
    TExecCmd waiting(waiter.ActSystem(), {QStringLiteral("ALCOBJ ") + object + QStringLiteral(" WAIT(120)")}, false);
    waiting.start();

    mainForm.showNormal();
    mainForm.resize(1280, 800);
    auto *detector = qobject_cast<TLockGrid *>(mainForm.ActivateView(QStringLiteral("LOCKDETECT")));
    const bool listed = detector && keepGoingUntil([detector] {
        detector->RefreshClick();
        return detector->LockGrid->ResultSet()->rowCount() > 0;
    });
    if (listed) {
        mainForm.MdiArea->activeSubWindow()->showMaximized();
        QApplication::processEvents();
    }
    const QString path = QString::fromLocal8Bit(argv[1]);
    const bool saved = listed && mainForm.grab().save(path, "PNG");

    // The holder lets go: the waiter's request completes.
    runOn(holder.ActSystem(), QStringLiteral("DLCOBJ ") + object);
    keepGoingUntil([&waiting] { return waiting.isFinished(); });
    if (!listed) {
        std::fprintf(stderr, "monitor-demo-lockdetector: the lock detector listed no waiter\n");
        return 1;
    }
    if (!saved) {
        std::fprintf(stderr, "monitor-demo-lockdetector: cannot write %s\n", qPrintable(path));
        return 1;
    }
    std::printf("saved to %s\n", qPrintable(path));
    return waiting.isFinished() && !waiting.ErrorOccurred() ? 0 : 1;
}
