#include "programs/database/DemoSession.h"

#include "clientshell/systems/TConnectForm.h"
#include "programs/database/shell/TMainForm.h"
#include "hostaccess/forms/TLogin.h"
#include "platform/Dialogs.h"
#include "programs/database/DatabaseProgram.h"

#include <QApplication>
#include <QLineEdit>

#include <cstdio>

namespace DemoSession {

namespace {

int answer(QDialog *dialog, const QString &password, const DialogAnswer &otherDialogs)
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
    return otherDialogs(dialog);
}

} // namespace

int run(int argc, char *argv[], const char *program, const char *nothing, const DialogAnswer &otherDialogs,
        const Photograph &photograph)
{
    QApplication app(argc, argv);
    const QString password = qEnvironmentVariable("PILVARO_DEMO_PASSWORD");
    if (argc != 2 || password.isEmpty()) {
        std::fprintf(stderr, "usage: PILVARO_DEMO_PASSWORD=... %s PICTURES\n", program);
        return 2;
    }
    DatabaseProgram::setUpApplication();
    Dialogs::setResponder([](const Dialogs::Box &box) {
        std::fprintf(stderr, "database: %s\n", qPrintable(box.text));
        return Dialogs::Ok;
    });
    Dialogs::setModalHook(
        [password, otherDialogs](QDialog *dialog) { return answer(dialog, password, otherDialogs); });
    TMainForm mainForm(DatabaseProgram::views());
    if (!mainForm.isUsable())
        return 1;
    mainForm.resize(1280, 800);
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
