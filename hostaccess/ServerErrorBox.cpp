/*
 * Shows the server messages of host calls to the user. ask, showJoblog and show run their boxes on
 * the user-interface thread through UiThread::run, which hands back the box's result, so a call on
 * a worker thread waits for the user's answer. show puts the error box and the joblog window after
 * it into one run. install points TBsCall's error box hook at show and sends the wire-message
 * notices to plain boxes.
 */
#include "hostaccess/ServerErrorBox.h"

#include "hostaccess/TBsCall.h"
#include "hostaccess/forms/TJoblogDetailsForm.h"
#include "hostaccess/forms/TShowException.h"
#include "hostaccess/wire/WireMessages.h"
#include "platform/Dialogs.h"
#include "platform/UiThread.h"

#include <QApplication>

namespace {

// On the user-interface thread; Dialogs lifts the input filter while each is up.
bool askHere(const QString &text)
{
    TShowException box;
    box.SetLabelText(text);
    return Dialogs::execModal(&box) == QDialog::Accepted;
}

// Over the window the user works in, as every box is.
void showJoblogHere(TBsComm *connection)
{
    TJoblogDetailsForm form(QApplication::activeWindow(), connection);
    Dialogs::execModal(&form);
}

} // namespace

bool ServerErrorBox::ask(const QString &text)
{
    return UiThread::run([&] { return askHere(text); });
}

void ServerErrorBox::showJoblog(TBsComm *connection)
{
    UiThread::run([connection] { showJoblogHere(connection); });
}

void ServerErrorBox::show(TBsComm *connection, const QString &text)
{
    UiThread::run([&] {
        if (askHere(text))
            showJoblogHere(connection);
    });
}

void ServerErrorBox::showMessage(const QString &text)
{
    Dialogs::showMessage(text);
}

void ServerErrorBox::install()
{
    TBsCall::setErrorBoxHook(&ServerErrorBox::show);
    WireMessages::setHandler([](const QString &text) { Dialogs::showMessage(text); });
}
