/*
 * Answers calls of the YKAUTOEXEC program for one session. run checks the option and, for the
 * options that change tables, the caller's change authority. It then opens an AdviceExecutor for
 * the caller's user and job, and answer dispatches the option to one executor method. The boolean
 * result becomes RETCODE. No RETCODE is set when the call is refused or the executor cannot be
 * opened; a server message is sent instead.
 */
#include "hostsim/autodbaexec/AutoExecHostProgram.h"

#include "hostsim/authority/HostAuthority.h"
#include "hostsim/autodbaexec/AdviceExecutor.h"
#include "hostsim/server/HostContext.h"
#include "hostsim/server/HostSession.h"
#include "hostsim/server/ProgramCall.h"
#include "hostsim/storage/HostNames.h"

namespace {

bool answer(AdviceExecutor &executor, ProgramCall &call)
{
    const QString option = call.text(QStringLiteral("OPTION")).trimmed();
    const auto text = [&call](const char *name) { return call.text(QString::fromLatin1(name)).trimmed(); };
    if (option == QLatin1String("L")) {
        // STMTLEN is clamped to 0..3000 before the statement is cut to that length. For example,
        // STMTLEN 5000 keeps at most 3000 characters, and -1 keeps none, which logs an empty
        // statement.
        const qint64 length = std::clamp<qint64>(call.number(QStringLiteral("STMTLEN")), 0, 3000);
        return executor.logAction(call.number(QStringLiteral("ADVID")),
                                  call.text(QStringLiteral("STATEMENT")).left(int(length)).trimmed());
    }
    if (option == QLatin1String("P"))
        return executor.permitted(text("VAR1"));
    if (option == QLatin1String("E"))
        return executor.excluded(text("VAR1"), text("VAR2"), text("VAR3"), text("VAR4"));
    // For X, the executor's failure message is dropped and the caller only sees RETCODE 0.
    HostMessage ignored;
    return option == QLatin1String("X") && executor.execute(call.number(QStringLiteral("VAR1")), AdviceExecutor::Request::Now, &ignored);
}

} // namespace

void AutoExecHostProgram::run(ProgramCall &call, HostSession &session)
{
    const QString option = call.text(QStringLiteral("OPTION")).trimmed();
    // The option is trimmed first, so "X " is accepted. Anything other than L, P, E or X is
    // answered with CPF9898.
    if (!QStringList{QStringLiteral("L"), QStringLiteral("P"), QStringLiteral("E"), QStringLiteral("X")}.contains(option)) {
        call.sendServerMessage(QStringLiteral("CPF9898"), QStringLiteral("Option %1 of YKAUTOEXEC not valid.").arg(option));
        return;
    }
    // Carrying out advice and logging change the product's tables on a connection of the
    // executor's own: only for who may change them with SQL.
    const QString changed = option == QLatin1String("X")   ? QStringLiteral("YKADVICE")
                            : option == QLatin1String("L") ? QStringLiteral("YKACTLOG")
                                                           : QString();
    HostMessage refused;
    // For P and E, `changed` stays empty, so those read-only questions need no change authority.
    if (!changed.isEmpty()
        && !session.context().authority().allows(call.userId(), ObjectOperation::Change, HostNames::dataLibrary,
                                                 changed, &refused)) {
        call.sendServerMessage(refused.id, refused.text);
        return;
    }
    // The executor works as the calling user and job, not as the server.
    AdviceExecutor executor(session.context().storage(), call.userId(), call.jobName());
    HostMessage failure;
    if (!executor.open(&failure)) {
        call.sendServerMessage(failure.id, failure.text);
        return;
    }
    // Any option that reaches answer sets RETCODE; a false answer gives 0.
    call.setOutput(QStringLiteral("RETCODE"), qint64(answer(executor, call) ? 1 : 0));
}
