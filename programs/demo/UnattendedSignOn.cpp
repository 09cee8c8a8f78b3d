/*
 * Stands in for the person at the keyboard. install routes every message box to the terminal,
 * answered OK, and every modal dialog through answer. answer presses the chooser's connect button,
 * fills in the sign-on password and presses its button, runs busy boxes, and hands any other
 * dialog to the driver's callback.
 */
#include "programs/demo/UnattendedSignOn.h"

#include "clientshell/systems/TConnectForm.h"
#include "clientshell/widgets/TThreadedProgressBar.h"
#include "hostaccess/forms/TLogin.h"
#include "platform/Dialogs.h"

#include <QLineEdit>

#include <cstdio>

namespace UnattendedSignOn {

int answer(QDialog *dialog, const QString &password, const DialogAnswer &otherDialogs)
{
    if (auto *chooser = qobject_cast<TConnectForm *>(dialog)) {
        // The dialog is answered in place, and its result after the click is returned as if exec
        // had ended.
        chooser->SpeedButton1Click();
        return chooser->result();
    }
    if (auto *login = qobject_cast<TLogin *>(dialog)) {
        login->SysPwd->setText(password);
        login->Button1Click();
        return login->result();
    }
    // A busy box asks nothing: declined, its host job would never run.
    if (qobject_cast<TThreadedProgressBar *>(dialog))
        return dialog->exec();
    // The cast gives both branches of the conditional the same type, int.
    return otherDialogs ? otherDialogs(dialog) : int(QDialog::Rejected);
}

void install(const char *program, const QString &password, const DialogAnswer &otherDialogs)
{
    // program is captured as a raw pointer, so it must outlive the hooks; the callers shown pass
    // string literals.
    Dialogs::setResponder([program](const Dialogs::Box &box) {
        std::fprintf(stderr, "%s: %s\n", program, qPrintable(box.text));
        return Dialogs::Ok;
    });
    Dialogs::setModalHook(
        [password, otherDialogs](QDialog *dialog) { return answer(dialog, password, otherDialogs); });
}

} // namespace UnattendedSignOn
