/*
 * Serves the YKRVINST listing. It reads every exit row through the shared ExitInstallation and
 * sends the rows back as COMMAND, PROGRAM and LIBRARY columns of 10 characters, in `commands()`
 * order.
 */
#include "hostsim/resources/ExitListProgram.h"

#include "hostsim/handlers/CallHelpers.h"
#include "hostsim/resources/ExitInstallation.h"

ExitListProgram::ExitListProgram(std::shared_ptr<ExitInstallation> exits) : m_exits(std::move(exits)) {}

void ExitListProgram::run(ProgramCall &call, HostSession &)
{
    QList<ExitInstallation::Exit> exits;
    QString error;
    // When the table cannot be read, only the CPF9898 message carrying the read error is sent, and
    // no rows.
    if (!m_exits->exits(&exits, &error)) {
        CallHelpers::sendMessage(call, {QStringLiteral("CPF9898"),
                                        QStringLiteral("Policy manager exits not read: %1").arg(error)});
        return;
    }
    QList<QStringList> rows;
    for (const ExitInstallation::Exit &exit : std::as_const(exits))
        rows << QStringList{exit.command, exit.program, exit.library};
    CallHelpers::sendRows(call,
                          {FieldDescription(QStringLiteral("COMMAND"), Wire::RemoteChar, 10),
                           FieldDescription(QStringLiteral("PROGRAM"), Wire::RemoteChar, 10),
                           FieldDescription(QStringLiteral("LIBRARY"), Wire::RemoteChar, 10)},
                          rows);
}
