#include "programs/demo/UnattendedSignOn.h"

#include "clientshell/systems/TConnectForm.h"
#include "hostaccess/forms/TLogin.h"

#include <QLineEdit>

namespace UnattendedSignOn {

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
    return otherDialogs ? otherDialogs(dialog) : int(QDialog::Rejected);
}

} // namespace UnattendedSignOn
