/*
 * Answers YKJDEINI. R reads the stored library and file of the JDE.INI source and checks that
 * member JDE exists there. S stores a new library and file through OneWorldSettings. RETURNCODE
 * reports the outcome, and each failure is also sent as a host message.
 */
#include "hostsim/oneworld/JdeIniLocationProgram.h"

#include "hostsim/handlers/CallHelpers.h"
#include "hostsim/indexes/SourceFiles.h"
#include "hostsim/oneworld/OneWorldSettings.h"
#include "hostsim/server/HostContext.h"
#include "hostsim/server/HostSession.h"
#include "hostsim/server/ProgramCall.h"

namespace {

const QString member = QStringLiteral("JDE");

bool readLocation(const HostContext &host, ProgramCall &call, HostMessage *error)
{
    OneWorldSettings::Values values;
    if (!OneWorldSettings(host).read(&values, error))
        return false;
    // LIB and SRCPF are set before the member check, so the caller sees the stored location even
    // when RETURNCODE is 0.
    call.setOutput(QStringLiteral("LIB"), values.iniLibrary);
    call.setOutput(QStringLiteral("SRCPF"), values.iniFile);
    // An empty library is reported as a missing member without looking it up.
    if (values.iniLibrary.isEmpty() || !SourceFiles(host.storage()).memberExists(values.iniLibrary, values.iniFile, member)) {
        *error = SourceFiles::memberNotFound(values.iniLibrary, values.iniFile, member);
        return false;
    }
    return true;
}

bool storeLocation(const HostContext &host, ProgramCall &call, const QString &user, HostMessage *error)
{
    OneWorldSettings::Values values;
    values.iniLibrary = call.text(QStringLiteral("LIB")).trimmed().toUpper();
    values.iniFile = call.text(QStringLiteral("SRCPF")).trimmed().toUpper();
    // Only the IniLocation columns are written, so the default-valued correlation and security
    // fields of values leave the stored ones as they are.
    return OneWorldSettings(host).write(user, OneWorldSettings::Part::IniLocation, values, error);
}

} // namespace

void JdeIniLocationProgram::run(ProgramCall &call, HostSession &session)
{
    const QString option = call.text(QStringLiteral("OPTION")).trimmed().toUpper();
    // Preset to the invalid-option message; R and S replace it only when they themselves fail.
    HostMessage error{QStringLiteral("CPD0084"), QStringLiteral("Option %1 not valid.").arg(option)};
    bool done = false;
    if (option == QLatin1String("R"))
        done = readLocation(session.context(), call, &error);
    else if (option == QLatin1String("S"))
        done = storeLocation(session.context(), call, session.requestUser(), &error);
    call.setOutput(QStringLiteral("RETURNCODE"), done ? 1 : 0);
    if (!done)
        CallHelpers::sendMessage(call, error);
}
