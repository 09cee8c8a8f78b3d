/*
 * Runs the interactive sign-on for the push service and saves the account it produced. run calls
 * Connect, which loops over the system chooser and ConnectLogin until a sign-on gets past the
 * level exchange and the password and registry writes, or until the chooser is cancelled; run then
 * asks for the push interval. m_service holds the account read at the start, so a cancel can put
 * its LASTUSER back, and the stored password is offered only when the dialog's system and user
 * match it. refuse is the shared failure exit: it shows a message and disconnects the active
 * system.
 */
#include "pushservice/config/ServiceConfiguration.h"

#include "clientshell/SignOnQueries.h"
#include "clientshell/systems/TConnectForm.h"
#include "hostaccess/TBsComm.h"
#include "hostaccess/TBsSysList.h"
#include "hostaccess/forms/TLogin.h"
#include "hostaccess/forms/TProgressForm.h"
#include "platform/Dialogs.h"
#include "platform/FamilyKey.h"
#include "platform/PrivateFiles.h"
#include "platform/Registry.h"
#include "pushservice/PushInterval.h"
#include "pushservice/ServicePassword.h"
#include "pushservice/ServicePaths.h"
#include "pushservice/ServiceTexts.h"
#include "pushservice/config/FileBeforeChange.h"
#include "pushservice/config/TInterval.h"

#include <QCheckBox>
#include <QLineEdit>

ServiceConfiguration::ServiceConfiguration(QWidget *owner)
    : m_window(std::make_unique<QWidget>(owner, Qt::Window))
{
    m_window->setObjectName(QStringLiteral("MainForm"));
    m_window->setWindowTitle(QStringLiteral("Quillantrex push client"));
    // The system list is a child of the hidden window that m_window owns. The destructor body uses
    // it before the members, and so the window, are destroyed.
    SystemList = new TBsSysList(m_window.get());
}

ServiceConfiguration::~ServiceConfiguration()
{
    // ActSystem can be null when no sign-on succeeded. Only an active connection is disconnected.
    if (TBsComm *active = SystemList->ActSystem())
        SystemList->Disconnect(active);
}

bool ServiceConfiguration::run()
{
    if (!Connect())
        return false;
    const auto dialog = [this](int &interval) {
        TInterval intervalDialog(m_window.get(), &interval);
        return Dialogs::execModal(&intervalDialog) == QDialog::Accepted;
    };
    // The interval dialog edits the value in place, and the lambda reports whether it was
    // accepted. Messages from PushInterval go to a box.
    return PushInterval::get(dialog, [](const QString &text) { Dialogs::showMessage(text); }) > 0;
}

bool ServiceConfiguration::Connect()
{
    // This is read once, before any sign-on dialog runs and rewrites LASTUSER, because
    // restoreServiceUser needs the values as they were.
    m_service = serviceAccount();
    for (;;) {
        TConnectForm chooser(m_window.get(), m_levels.DataLibrary);
        // Apart from a successful sign-on, cancelling the chooser is the only way out of the loop.
        if (Dialogs::execModal(&chooser) != QDialog::Accepted) {
            restoreServiceUser();
            Dialogs::showMessage(ServiceTexts::connectFailed(m_systemName));
            return false;
        }
        const QString system = chooser.selectedSystem();
        if (ConnectLogin(system)) {
            m_window->setWindowTitle(QStringLiteral("Pilvaro - ") + m_systemName);
            return true;
        }
    }
}

bool ServiceConfiguration::ConnectLogin(const QString &system)
{
    TProgressForm progress(m_window.get());
    TLogin login(m_window.get());
    login.Progress = &progress;
    login.SystemList = SystemList;
    login.Remember->setChecked(true);
    login.Remember->setEnabled(false);

    // An empty choice falls back to the service's system. With neither, there is nothing to sign
    // on to, and false brings the chooser back.
    m_systemName = system.isEmpty() ? m_service.system : system;
    if (m_systemName.isEmpty())
        return false;
    login.SysName->setText(m_systemName);
    Registry key;
    const QString user = key.openKey(TBsComm::systemKey(m_systemName), true)
        ? key.readString(QStringLiteral("LASTUSER"))
        : QString();
    // The service's stored password is offered only for the system and user it signs on
    // as: an earlier sign-on that failed may have left another user here.
    const bool servicesOwn = m_systemName == m_service.system && user == m_service.user;
    const QString password = servicesOwn && !user.isEmpty()
        ? ServicePassword::read(ServicePaths::passwordFile(), nullptr).value_or(QString())
        : QString();
    login.offerSavedPassword(user, password);
    if (!login.SysUser->text().isEmpty())
        login.SysPwd->setFocus();

    // The order of the checks matters: levels are exchanged only after the dialog was accepted,
    // and the account is saved only after the host took the client's level.
    return Dialogs::execModal(&login) == QDialog::Accepted && exchangeLevels() && saveServiceAccount();
}

ServiceConfiguration::Account ServiceConfiguration::serviceAccount()
{
    Registry systems;
    Account account;
    if (systems.openKeyReadOnly(FamilyKey::systems()))
        account.system = systems.readString(QStringLiteral("LASTSYSTEM"));
    Registry key;
    // Without a LASTSYSTEM, both fields stay empty, and a cancel later restores nothing.
    if (!account.system.isEmpty() && key.openKeyReadOnly(TBsComm::systemKey(account.system)))
        account.user = key.readString(QStringLiteral("LASTUSER"));
    return account;
}

// Each sign-on dialog wrote the user it tried as LASTUSER of its system.
void ServiceConfiguration::restoreServiceUser()
{
    Registry key;
    // With no service system there is nothing to restore. An empty user is still written back as
    // it was read.
    if (!m_service.system.isEmpty() && key.openKey(TBsComm::systemKey(m_service.system), false))
        key.writeString(QStringLiteral("LASTUSER"), m_service.user);
}

// As the sign-on of the tools, without privileges or data sources.
bool ServiceConfiguration::exchangeLevels()
{
    TBsComm *connection = SystemList->ActSystem();
    const SignOnQueries::LevelReply reply = SignOnQueries::exchangeLevels(connection, clientLevel());
    // A refusal the host sent has had its box already: one refusal, one box.
    if (!reply.answered)
        return refuse(reply.failureShown ? QString()
                                         : QStringLiteral("The server did not report its level.  Check the AS/400 "
                                                          "joblog for more information."));
    // The levels are kept before the return code is checked, so a refused exchange still leaves
    // them set.
    m_levels = reply.levels;
    // Return code 99 shows a notice and still succeeds. Any other positive code refuses and
    // disconnects. Zero passes.
    if (reply.returnCode == 99)
        Dialogs::showMessage(ServiceTexts::newerClient());
    else if (reply.returnCode > 0)
        return refuse(ServiceTexts::exchangeError(reply.returnCode));
    return true;
}

// The password, then the system with its user in one go: the sign-on dialog's own
// write of the user may have failed unseen. When the store refuses them, the password
// file gets back what it held, so that the service signs on as before.
bool ServiceConfiguration::saveServiceAccount()
{
    const TBsComm *connection = SystemList->ActSystem();
    const QString passwordFile = ServicePaths::passwordFile();
    // The snapshot is taken before the password write, so that a failed registry write can undo
    // the write.
    const FileBeforeChange previous(passwordFile);
    QString error;
    // When the password write fails, nothing has changed yet, so there is nothing to put back.
    if (!ServicePassword::write(passwordFile, connection->Password(), &error))
        return refuse(error);
    if (Registry::writeTogether(
            {{FamilyKey::systems(), QStringLiteral("LASTSYSTEM"), m_systemName},
             {TBsComm::systemKey(m_systemName), QStringLiteral("LASTUSER"), connection->UserId()}},
            &error)) {
        return true;
    }
    // Errors from the put back are dropped through the null error pointer. The registry's error is
    // the one shown.
    previous.putBack([](const QString &path, const QByteArray &contents) {
        PrivateFiles::replaceFile(path, contents, nullptr);
    });
    return refuse(error);
}

bool ServiceConfiguration::refuse(const QString &message)
{
    if (!message.isEmpty())
        Dialogs::showMessage(message);
    // Each refusal ends the connection, so the chooser loop starts again from no active system.
    SystemList->Disconnect(SystemList->ActSystem());
    return false;
}
