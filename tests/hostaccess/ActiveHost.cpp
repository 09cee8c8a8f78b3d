/*
 * Sets up an in-process host whose connected system list is registered as the active system, and
 * answers modal windows during tests. ActiveHost connects on construction, unregisters on
 * destruction, and reactivate registers its list again; ModalRecorder holds a modal hook for its
 * lifetime, recording class names and error-box texts.
 */
#include "tests/hostaccess/ActiveHost.h"

#include "hostaccess/ActiveSystem.h"
#include "hostaccess/TBsSysList.h"
#include "hostaccess/TShowException.h"

#include <QLabel>

ActiveHost::ActiveHost()
{
    // Without a running simulator, host() and configureSystem would dereference a null pointer;
    // m_list then stays empty and connection() returns nullptr.
    if (!error().isEmpty())
        return;
    configureSystem(systemName());
    m_list = std::make_unique<TBsSysList>();
    m_list->connectSystem(systemName(), user(), password());
    ActiveSystem::setSystemList(m_list.get());
    // The log starts after the connect, so tests see only their own calls.
    host().clearLog();
}

ActiveHost::~ActiveHost()
{
    ActiveSystem::setSystemList(nullptr);
}

void ActiveHost::reactivate()
{
    ActiveSystem::setSystemList(m_list.get());
}

TBsComm *ActiveHost::connection() const
{
    return m_list ? m_list->ActSystem() : nullptr;
}

QStringList ActiveHost::programsCalled()
{
    QStringList programs;
    for (const ReceivedCall &call : host().calls())
        programs.append(call.program);
    return programs;
}

ModalRecorder::ModalRecorder(bool chooseDetails)
{
    Dialogs::setModalHook([this, chooseDetails](QDialog *dialog) {
        windows.append(QString::fromLatin1(dialog->metaObject()->className()));
        if (inspect)
            inspect(dialog);
        if (auto *box = qobject_cast<TShowException *>(dialog)) {
            errorTexts.append(box->FirstLevelText->text());
            return chooseDetails ? int(QDialog::Accepted) : int(QDialog::Rejected);
        }
        return int(QDialog::Rejected);
    });
}

ModalRecorder::~ModalRecorder()
{
    Dialogs::setModalHook({});
}
