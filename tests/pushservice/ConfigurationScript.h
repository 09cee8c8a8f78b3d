#pragma once

#include "clientshell/systems/TConnectForm.h"
#include "hostaccess/forms/TLogin.h"
#include "platform/Dialogs.h"
#include "pushservice/config/TInterval.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QSpinBox>
#include <QStringList>
#include <QTreeWidget>

// Plays the administrator through the service's configuration: chooses a system in
// the chooser (or closes it), signs on with a password, and sets the push interval (or
// cancels it). Boxes are answered with OK and kept; the windows met are kept by class.
class ConfigurationScript
{
public:
    QString system;          // empty: the chooser is closed
    int choices = 1000;      // times the chooser chooses before it is closed
    QString user;            // empty: signs on as the user offered
    QString password;        // empty: signs on with the password offered
    QString passwordOffered; // what the sign-on dialog opened with
    int interval = 30;       // 0: the interval dialog is cancelled
    QStringList boxes;
    QStringList windows;
    bool saveForced = false; // Save password was checked and disabled
    int intervalShown = 0;   // what the interval dialog opened on

    ConfigurationScript()
    {
        Dialogs::setResponder([this](const Dialogs::Box &box) {
            boxes << box.text;
            return Dialogs::Ok;
        });
        Dialogs::setModalHook([this](QDialog *dialog) { return answer(dialog); });
    }
    ~ConfigurationScript()
    {
        Dialogs::setResponder({});
        Dialogs::setModalHook({});
    }
    ConfigurationScript(const ConfigurationScript &) = delete;
    ConfigurationScript &operator=(const ConfigurationScript &) = delete;

private:
    int answer(QDialog *dialog)
    {
        windows << QString::fromLatin1(dialog->metaObject()->className());
        if (auto *chooser = qobject_cast<TConnectForm *>(dialog)) {
            const auto found = chooser->SysList->findItems(system, Qt::MatchExactly);
            if (system.isEmpty() || found.isEmpty() || choices-- <= 0)
                return int(QDialog::Rejected);
            chooser->SysList->setCurrentItem(found.first());
            chooser->SpeedButton1Click();
        } else if (auto *login = qobject_cast<TLogin *>(dialog)) {
            saveForced = login->Remember->isChecked() && !login->Remember->isEnabled();
            passwordOffered = login->SysPwd->text();
            if (!user.isEmpty())
                login->SysUser->setText(user);
            if (!password.isEmpty())
                login->SysPwd->setText(password);
            login->Button1Click();
        } else if (auto *intervalDialog = qobject_cast<TInterval *>(dialog)) {
            intervalShown = intervalDialog->UpDown1->value();
            if (interval <= 0)
                return int(QDialog::Rejected);
            intervalDialog->UpDown1->setValue(interval);
            intervalDialog->Button1Click();
        } else {
            return int(QDialog::Rejected);
        }
        return dialog->result();
    }
};
