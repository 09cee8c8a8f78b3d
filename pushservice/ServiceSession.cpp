/*
 * Implements the worker's Connector. The constructor and reset check that the family key opens,
 * and connect is refused while it does not. connect drops any old connection and signs on with the
 * LASTSYSTEM system, that system's LASTUSER and the password file, then exchanges levels with the
 * host. setConnection is the only place the owned connection changes, and it announces each change
 * through onConnectionChanged. Failures become error events.
 */
#include "pushservice/ServiceSession.h"

#include "clientshell/LevelExchange.h"
#include "hostaccess/TBsCall.h"
#include "hostaccess/TBsComm.h"
#include "platform/FamilyKey.h"
#include "platform/Registry.h"
#include "platform/service/EventLog.h"
#include "pushservice/PushInterval.h"
#include "pushservice/ServicePassword.h"
#include "pushservice/ServiceTexts.h"

ServiceSession::ServiceSession(EventLog &events, QString passwordFile)
    : m_events(events), m_passwordFile(std::move(passwordFile))
{
    prepare();
}

ServiceSession::~ServiceSession() = default;

void ServiceSession::prepare()
{
    Registry family;
    // The result gates connect until reset runs prepare again.
    m_connectAllowed = family.openKey(FamilyKey::path(), true);
    if (!m_connectAllowed)
        report(ServiceTexts::storeProblemOr(ServiceTexts::configurationNeverRan()));
}

int ServiceSession::pushInterval()
{
    return PushInterval::get({}, [this](const QString &text) { report(text); });
}

bool ServiceSession::connect()
{
    if (!m_connectAllowed)
        return false;
    // Dropping first lets listeners see no connection while the sign-on is under way.
    setConnection(nullptr);
    return connectLogin();
}

void ServiceSession::reset()
{
    setConnection(nullptr);
    prepare();
}

void ServiceSession::setConnection(std::unique_ptr<TBsComm> connection)
{
    // Going from none to none changes nothing, so the callback does not run.
    if (!connection && !m_connection)
        return;
    m_connection = std::move(connection);
    if (onConnectionChanged)
        onConnectionChanged(m_connection.get());
}

bool ServiceSession::connectLogin()
{
    Registry systems;
    if (!systems.openKey(FamilyKey::systems(), true))
        return false;
    m_systemName = systems.readString(QStringLiteral("LASTSYSTEM"));
    if (m_systemName.isEmpty())
        return false;
    Registry key;
    const QString user = key.openKey(TBsComm::systemKey(m_systemName), true)
        ? key.readString(QStringLiteral("LASTUSER"))
        : QString();
    QString why;
    const QString password = ServicePassword::read(m_passwordFile, &why).value_or(QString());
    // A missing user is reported over a read error. "empty" is reported only when the file was
    // read without error and held nothing.
    if (user.isEmpty())
        why = QStringLiteral("No user is configured.");
    else if (password.isEmpty() && why.isEmpty())
        why = QStringLiteral("The password file is empty.");
    if (!why.isEmpty()) {
        report(ServiceTexts::noCredentials(m_systemName, why));
        return false;
    }
    auto connection = newConnection(m_systemName, user, password);
    connection->Connect();
    // On failure the new connection is dropped when this returns. Its callbacks have already
    // reported why.
    if (!connection->Connected() || !exchangeLevels(*connection))
        return false;
    setConnection(std::move(connection));
    return true;
}

// The connection's failures go to the journal as the service's own events.
std::unique_ptr<TBsComm> ServiceSession::newConnection(const QString &system, const QString &user,
                                                       const QString &password)
{
    auto connection = std::make_unique<TBsComm>();
    connection->setSystemName(system);
    connection->setUserId(user);
    connection->setPassword(password);
    connection->OnCommError = [this](TBsComm *, int, const QString &msg) {
        m_events.error(ServiceTexts::communicationError(msg));
    };
    connection->OnSignOnError = [this](TBsCall *, int, const QString &msg) {
        m_events.error(ServiceTexts::callError(msg));
    };
    connection->OnReceiveFailed = [this](TBsComm *) { m_events.error(ServiceTexts::receiveTimedOut()); };
    return connection;
}

// A host that did not answer the exchange, or refused the client's level, fails the
// sign-on; one that knows a newer client only says so.
bool ServiceSession::exchangeLevels(TBsComm &connection)
{
    LevelExchange exchange(clientLevel(), connection.UserId());
    TBsCall call(&connection);
    call.setProgramName(LevelExchange::program());
    call.setParmDescriptor(&exchange.parms());
    call.OnCallError = [this](TBsCall *, int, const QString &msg) {
        m_events.error(ServiceTexts::callError(msg));
    };
    call.Call();
    const LevelExchange::Reply reply = exchange.reply(connection, call.Error());
    if (!reply.answered)
        return false;
    // Code 99 only reports a newer client and the sign-on goes on. Any other positive code, for
    // example 5, fails it with an error event. Zero or below succeeds.
    if (reply.returnCode == 99) {
        m_events.information(ServiceTexts::newerClient());
    } else if (reply.returnCode > 0) {
        m_events.error(ServiceTexts::exchangeError(reply.returnCode));
        return false;
    }
    return true;
}

void ServiceSession::report(const QString &text)
{
    m_events.error(text);
}
