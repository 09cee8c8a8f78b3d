/*
 * Receives a PC's pushed TCP connection table and hands it to the shared PushedConnections store.
 * run checks NUMELEMS against MaxRows and checks that LIST holds that many fixed-length rows. It
 * then reads the rows and stores them as owned by this session's user, job and client address,
 * keeping only those that lead to the session's local port.
 */
#include "hostsim/workmanagement/PushProgram.h"

#include "hostsim/handlers/CallHelpers.h"
#include "hostsim/server/HostSession.h"
#include "hostsim/server/ProgramCall.h"

namespace {

HostMessage notValid(const QString &value, const QString &parameter)
{
    return {QStringLiteral("CPD0084"), QStringLiteral("Value '%1' for parameter %2 not valid.").arg(value, parameter)};
}

} // namespace

PushProgram::PushProgram(std::shared_ptr<PushedConnections> pushed)
    : m_pushed(std::move(pushed))
{
}

void PushProgram::run(ProgramCall &call, HostSession &session)
{
    bool ok = false;
    const qint64 count = call.number(QStringLiteral("NUMELEMS"), &ok);
    const QByteArray list = call.bytes(QStringLiteral("LIST"));
    // A NUMELEMS that is not a number, is negative or is above MaxRows is refused with CPD0084,
    // which quotes the text as typed.
    if (!ok || count < 0 || count > MaxRows) {
        CallHelpers::sendMessage(call, notValid(call.text(QStringLiteral("NUMELEMS")), QStringLiteral("NUMELEMS")));
        return;
    }
    // LIST may be longer than needed, and only its first count rows are read. Example: a count of
    // 3 needs at least 3 * RowLength bytes.
    if (list.size() < count * TcpRows::RowLength) {
        CallHelpers::sendMessage(call, notValid(QString::number(list.size()), QStringLiteral("LIST")));
        return;
    }
    // The PC is where the session comes from, whatever LOCALIP says it is: a session
    // that is not IPv4 speaks for no connection.
    const auto pc = PushedConnections::addressNumber(session.clientAddress());
    // A client that is not IPv4 gets no message and nothing is stored.
    if (!pc)
        return;
    QList<TcpRows::Row> rows;
    rows.reserve(count);
    for (qint64 row = 0; row < count; ++row)
        rows << TcpRows::readRow(list.constData() + row * TcpRows::RowLength);
    // The owner's process id 0 is replaced, row by row, by store.
    m_pushed->store(rows, {0, session.userId(), session.jobName(), *pc}, session.localPort());
}
