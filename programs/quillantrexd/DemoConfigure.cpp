// quillantrex-demo-configure: the push service's configuration as the administrator does
// it at installation, without a person at the keyboard: the chooser picks the system
// named on the command line, the sign-on takes the password from PILVARO_DEMO_PASSWORD,
// and the push interval is set to the seconds given. Every box goes to the terminal.
//
//   PILVARO_DEMO_PASSWORD=... quillantrex-demo-configure SYSTEM SECONDS

#include "clientshell/systems/TConnectForm.h"
#include "hostaccess/forms/TLogin.h"
#include "platform/Dialogs.h"
#include "pushservice/ServicePaths.h"
#include "pushservice/config/ServiceConfiguration.h"
#include "pushservice/config/TInterval.h"

#include <QApplication>
#include <QLineEdit>
#include <QSpinBox>
#include <QTreeWidget>

#include <cstdio>

namespace {

int answer(QDialog *dialog, const QString &system, const QString &password, int seconds)
{
    if (auto *chooser = qobject_cast<TConnectForm *>(dialog)) {
        const auto found = chooser->SysList->findItems(system, Qt::MatchExactly);
        if (found.isEmpty())
            return QDialog::Rejected;
        chooser->SysList->setCurrentItem(found.first());
        chooser->SpeedButton1Click();
    } else if (auto *login = qobject_cast<TLogin *>(dialog)) {
        login->SysPwd->setText(password);
        login->Button1Click();
    } else if (auto *interval = qobject_cast<TInterval *>(dialog)) {
        interval->UpDown1->setValue(seconds);
        interval->Button1Click();
    } else {
        return QDialog::Rejected;
    }
    return dialog->result();
}

} // namespace

int main(int argc, char *argv[])
{
    ServicePaths::useServiceRegistry();
    QApplication app(argc, argv);
    const QString password = qEnvironmentVariable("PILVARO_DEMO_PASSWORD");
    bool numeric = false;
    const int seconds = argc == 3 ? QString::fromLocal8Bit(argv[2]).toInt(&numeric) : 0;
    if (!numeric || password.isEmpty()) {
        std::fprintf(stderr, "usage: PILVARO_DEMO_PASSWORD=... quillantrex-demo-configure SYSTEM SECONDS\n");
        return 2;
    }
    const QString system = QString::fromLocal8Bit(argv[1]);
    Dialogs::setResponder([](const Dialogs::Box &box) {
        std::fprintf(stderr, "quillantrex: %s\n", qPrintable(box.text));
        return Dialogs::Ok;
    });
    Dialogs::setModalHook(
        [&](QDialog *dialog) { return answer(dialog, system, password, seconds); });
    ServiceConfiguration configuration;
    return configuration.run() ? 0 : 1;
}
