/*
 * Serves a call to run a display command: it reads the command text from CMD, bounded by LEN, and
 * parses it, then either passes the call to the program it took over from or checks DSPJOB's
 * OUTPUT, OPTION, CMDFILE and JOB before printing the job's listing. Each check that fails sends
 * one message to the call and stops. Records are described only when every check passes.
 */
#include "hostsim/workmanagement/DisplayCommandProgram.h"

#include "hostsim/commands/HostCommand.h"
#include "hostsim/handlers/CallHelpers.h"
#include "hostsim/server/HostContext.h"
#include "hostsim/server/HostSession.h"
#include "hostsim/server/ProgramCall.h"
#include "hostsim/workmanagement/JobControl.h"
#include "hostsim/workmanagement/JobListing.h"

DisplayCommandProgram::DisplayCommandProgram(std::shared_ptr<HostProgram> others)
    : m_others(std::move(others))
{
}

QString DisplayCommandProgram::hostCommand(const ProgramCall &call) const
{
    return CallHelpers::lengthBoundText(call, {QStringLiteral("CMD")}, QStringLiteral("LEN")).trimmed();
}

void DisplayCommandProgram::run(ProgramCall &call, HostSession &session)
{
    const QString text = hostCommand(call);
    const HostCommand command = HostCommand::parse(text);
    // A command other than DSPJOB goes on only when a previous program exists; without one, the
    // name check below refuses it as CPD0084 for CMD.
    if (command.name() != QLatin1String("DSPJOB") && m_others) {
        m_others->run(call, session);
        return;
    }
    const QString option = command.value(QStringLiteral("OPTION"));
    const auto file = JobListing::spooledFile(option);
    if (!command.isValid() || command.name() != QLatin1String("DSPJOB")
        || command.value(QStringLiteral("OUTPUT")) != QLatin1String("*PRINT")) {
        CallHelpers::sendMessage(call, JobControl::notValid(text, QStringLiteral("CMD")));
        return;
    }
    if (!file) {
        CallHelpers::sendMessage(call, JobControl::notValid(option, QStringLiteral("OPTION")));
        return;
    }
    // The caller must name the spooled file the option writes, QPJOBLOG for *JOBLOG and QPDSPJOB
    // for the others; any other name is refused.
    const QString spooled = call.text(QStringLiteral("CMDFILE")).trimmed().toUpper();
    if (spooled != *file) {
        CallHelpers::sendMessage(call, JobControl::notValid(spooled, QStringLiteral("CMDFILE")));
        return;
    }
    const auto job = JobControl::controlled(call, session, command.value(QStringLiteral("JOB")));
    if (!job)
        return;
    // spooledFile succeeded above, so the option is known and print returns a listing for value()
    // to take.
    const QStringList lines = JobListing::print(*job, option, session.context().storage()).value();
    // One character field per record, one byte longer than a listing line to hold the zero
    // appended to each line.
    call.describe({FieldDescription(QStringLiteral("DATA"), Wire::RemoteChar, JobListing::LineLength + 1)});
    for (const QString &line : lines)
        call.addRecord({line + QChar(0)});
}
