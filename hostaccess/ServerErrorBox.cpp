#include "hostaccess/ServerErrorBox.h"

#include "hostaccess/ActiveSystem.h"
#include "hostaccess/ModalWait.h"
#include "hostaccess/TBsCall.h"
#include "hostaccess/TJoblogDetailsForm.h"
#include "hostaccess/TShowException.h"
#include "platform/Application.h"
#include "platform/Dialogs.h"

#include <QCoreApplication>

bool ServerErrorBox::ask(const QString &text)
{
    bool details = false;
    ModalWait::onUiThread([&] {
        Application::FilterLifted lifted;
        TShowException box;
        box.SetLabelText(text);
        details = Dialogs::execModal(&box) == QDialog::Accepted;
    });
    return details;
}

void ServerErrorBox::showJoblog()
{
    ModalWait::onUiThread([] {
        Application::FilterLifted lifted;
        TJoblogDetailsForm form(ActiveSystem::mainWindow());
        Dialogs::execModal(&form);
    });
}

void ServerErrorBox::show(const QString &text)
{
    if (ask(text))
        showJoblog();
}

void ServerErrorBox::showMessage(const QString &text)
{
    ModalWait::onUiThread([&] { Dialogs::showMessage(text); });
}

void ServerErrorBox::install()
{
    TBsCall::setErrorBoxHook(&ServerErrorBox::show);
}

namespace {
void installServerErrorBox()
{
    ServerErrorBox::install();
}
} // namespace

Q_COREAPP_STARTUP_FUNCTION(installServerErrorBox)
