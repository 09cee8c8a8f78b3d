/*
 * Answers YKOWCFG by first reading the stored OneWorld settings, then either returning them
 * (option G) or overwriting their correlation part with the caller's INPUT and GETOWGROUP (option
 * S). Any failure ends in one host message and no outputs: a failed read, an unparsable number, an
 * unknown option or a refused write.
 */
#include "hostsim/oneworld/CorrelationProgram.h"

#include "hostsim/handlers/CallHelpers.h"
#include "hostsim/oneworld/OneWorldSettings.h"
#include "hostsim/server/HostSession.h"
#include "hostsim/server/ProgramCall.h"

void CorrelationProgram::run(ProgramCall &call, HostSession &session)
{
    const QString option = call.text(QStringLiteral("OPTION")).trimmed().toUpper();
    const OneWorldSettings settings(session.context());
    OneWorldSettings::Values values;
    HostMessage error;
    bool done = settings.read(&values, &error);
    if (done && option == QLatin1String("S")) {
        bool inputOk = false;
        bool groupOk = false;
        // Both numbers are parsed before either is checked, so one bad parameter refuses the
        // store; their ranges are checked later, in OneWorldSettings::write.
        values.correlation = int(call.number(QStringLiteral("INPUT"), &inputOk));
        values.showGroup = int(call.number(QStringLiteral("GETOWGROUP"), &groupOk));
        if (inputOk && groupOk) {
            done = settings.write(session.requestUser(), OneWorldSettings::Part::Correlation, values, &error);
        } else {
            error = {QStringLiteral("CPD0084"), QStringLiteral("INPUT and GETOWGROUP must be numbers.")};
            done = false;
        }
    } else if (done && option != QLatin1String("G")) {
        error = {QStringLiteral("CPD0084"), QStringLiteral("Option %1 not valid.").arg(option)};
        done = false;
    }
    if (!done) {
        CallHelpers::sendMessage(call, error);
        return;
    }
    // After a successful S these outputs echo the values just stored.
    call.setOutput(QStringLiteral("INPUT"), values.correlation);
    call.setOutput(QStringLiteral("GETOWGROUP"), values.showGroup);
}
