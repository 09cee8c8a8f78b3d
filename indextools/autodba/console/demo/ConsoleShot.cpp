// database-demo-autodba: the autonomic DBA console on the demo host without a person
// at the keyboard. It signs on to the configured system as the demo user (password
// from PILVARO_DEMO_PASSWORD, never stored), sets the discovery thresholds low so that
// the small sample library draws advice, runs discovery, opens the console on all
// advised advice, saves a picture of the window and ends.
//
//   database-demo-autodba SYSTEM USER SCREENSHOT.png

#include "clientshell/widgets/TThreadedProgressBar.h"
#include "hostaccess/TBsSysList.h"
#include "hostaccess/TRunCmd.h"
#include "hostaccess/TRunSql.h"
#include "indextools/autodba/console/TAutoDbaForm.h"
#include "platform/Dialogs.h"

#include <QApplication>
#include <QDialog>

#include <cstdio>

namespace {

Dialogs::Button reportBox(const Dialogs::Box &box)
{
    std::fprintf(stderr, "database-demo-autodba: %s\n", qPrintable(box.text));
    return Dialogs::Ok;
}

// Busy boxes run their job; the getting-started prompt is declined.
int runModal(QDialog *dialog)
{
    return qobject_cast<TThreadedProgressBar *>(dialog) ? dialog->exec() : int(QDialog::Rejected);
}

bool discover(TBsComm *connection)
{
    TRunSql thresholds(connection);
    thresholds.AddSql(QStringLiteral("UPDATE YKCONFIG SET CVALUE = '0' WHERE CPROPERTY IN (300, 301, 302, 304, 306)"));
    thresholds.AddSql(QStringLiteral("UPDATE YKCONFIG SET CVALUE = '100' WHERE CPROPERTY = 305"));
    thresholds.Execute();
    TRunCmd discovery(connection);
    discovery.AddCmd(QStringLiteral("AUTODBA OPTION(*DISCOVERY)"));
    discovery.Execute();
    return !thresholds.ErrorOccurred() && !discovery.ErrorOccurred();
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    if (argc != 4) {
        std::fprintf(stderr, "usage: database-demo-autodba SYSTEM USER SCREENSHOT.png\n");
        return 2;
    }
    Dialogs::setResponder(reportBox);
    Dialogs::setModalHook(runModal);
    const QString password = qEnvironmentVariable("PILVARO_DEMO_PASSWORD");
    TBsSysList systems;
    if (password.isEmpty()
        || !systems.connectSystem(QString::fromLocal8Bit(argv[1]), QString::fromLocal8Bit(argv[2]), password)) {
        std::fprintf(stderr, "database-demo-autodba: cannot sign on to %s\n", argv[1]);
        return 1;
    }
    if (!discover(systems.ActSystem())) {
        std::fprintf(stderr, "database-demo-autodba: discovery failed\n");
        return 1;
    }
    ToolContext environment;
    environment.connection = systems.ActSystem();
    environment.checkPriv = [](const QString &) { return true; };
    environment.checkPtf = [](const QString &, const QString &) { return true; };
    bool saved = false;
    {
        TAutoDbaForm console(environment, nullptr);
        console.setAttribute(Qt::WA_DeleteOnClose, false);
        console.resize(1280, 640);
        console.show();
        saved = console.grab().save(QString::fromLocal8Bit(argv[3]), "PNG");
    }
    return saved ? 0 : 1;
}
