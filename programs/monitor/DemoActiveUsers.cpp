// monitor-demo-activeusers: the monitor program signed on to the demo host without a
// person at the keyboard: the system chooser connects, the sign-on takes the password
// from PILVARO_DEMO_PASSWORD, the welcome opens "Monitor current user activity", which shows all jobs, and
// a picture of the main window with the active users window listing the host's jobs is
// saved to the file named on the command line. Every box goes to the terminal.
//
//   PILVARO_DEMO_PASSWORD=... monitor-demo-activeusers PICTURE

#include "clientshell/ProgramShell.h"
#include "clientshell/systems/TConnectForm.h"
#include "hostaccess/forms/TLogin.h"
#include "hostaccess/forms/TShowException.h"
#include "monitor/activeusers/TSysForm.h"
#include "monitor/common/MonitorState.h"
#include "monitor/shell/MonitorShell.h"
#include "programs/monitor/MonitorProgram.h"
#include "monitor/shell/TMainUasWizForm.h"
#include "platform/Dialogs.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QRadioButton>

#include <cstdio>

namespace {

int answer(QDialog *dialog, const QString &password)
{
    if (auto *chooser = qobject_cast<TConnectForm *>(dialog)) {
        chooser->SpeedButton1Click();
        return chooser->result();
    }
    if (auto *login = qobject_cast<TLogin *>(dialog)) {
        login->SysPwd->setText(password);
        login->Button1Click();
        return login->result();
    }
    if (auto *welcome = qobject_cast<TMainUasWizForm *>(dialog)) {
        welcome->A1->setChecked(true);
        welcome->ContinueClick();
        return welcome->result();
    }
    if (auto *error = qobject_cast<TShowException *>(dialog))
        std::fprintf(stderr, "monitor: %s\n", qPrintable(error->FirstLevelText->text()));
    return QDialog::Rejected;
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const QString password = qEnvironmentVariable("PILVARO_DEMO_PASSWORD");
    if (argc != 2 || password.isEmpty()) {
        std::fprintf(stderr, "usage: PILVARO_DEMO_PASSWORD=... monitor-demo-activeusers PICTURE\n");
        return 2;
    }
    MonitorShell::setUpApplication();
    Dialogs::setResponder([](const Dialogs::Box &box) {
        std::fprintf(stderr, "monitor: %s\n", qPrintable(box.text));
        return Dialogs::Ok;
    });
    Dialogs::setModalHook([password](QDialog *dialog) { return answer(dialog, password); });
    ProgramShell mainForm(MonitorProgram::describe(std::make_shared<MonitorState>()));
    if (!mainForm.isUsable())
        return 1;
    mainForm.MainTimerTimer();
    mainForm.showNormal();
    mainForm.resize(1280, 800);
    QMdiSubWindow *users = mainForm.MdiArea->activeSubWindow();
    if (!users || users->objectName() != QLatin1String("ACTUSERS")) {
        std::fprintf(stderr, "monitor-demo-activeusers: the active users window did not open\n");
        return 1;
    }
    // All jobs: the host's batch and system jobs beside the sessions.
    if (auto *list = qobject_cast<TSysForm *>(users->widget()))
        list->ToolButton6Click(QStringLiteral("A"));
    users->showMaximized();
    QApplication::processEvents();
    const QString path = QString::fromLocal8Bit(argv[1]);
    if (!mainForm.grab().save(path, "PNG")) {
        std::fprintf(stderr, "monitor-demo-activeusers: cannot write %s\n", qPrintable(path));
        return 1;
    }
    std::printf("saved to %s\n", qPrintable(path));
    return 0;
}
