/*
 * Describes one YKAUTOEXEC call as a library, an option letter and an ordered list of named
 * parameters, and runs it. The factory functions fix those three for the log, permission,
 * exclusion and execution options. run copies the parameter values into locals on the worker,
 * define binds a descriptor to those locals in the same order, and the returned RETCODE decides
 * the answer.
 */
#include "indextools/autodba/actions/AutoExecProgram.h"

#include "hostaccess/HostQuery.h"
#include "hostaccess/TBsCall.h"
#include "hostaccess/wire/TBsDescriptor.h"
#include "hostaccess/wire/WireConstants.h"


#include <memory>

AutoExecProgram::AutoExecProgram(const QString &library, const QString &option, QList<Parm> parms)
    : m_library(library)
    , m_option(option)
    , m_parms(std::move(parms))
{
}

AutoExecProgram AutoExecProgram::logEntry(qint32 advId, const QString &text)
{
    static const QString cut = QStringLiteral(" ...");
    // A 3500-character text keeps its first 2996 characters plus " ...", which is exactly 3000.
    // Texts of 3000 characters or fewer pass unchanged.
    const QString statement = text.size() > MaxLogText ? text.left(MaxLogText - cut.size()) + cut : text;
    const auto length = qint32(statement.size());
    return AutoExecProgram(QStringLiteral("*LIBL"), QStringLiteral("L"),
                           {{QStringLiteral("ADVID"), advId},
                            {QStringLiteral("STMTLEN"), length},
                            {QStringLiteral("STATEMENT"), statement, int(length) + 1}});
}

AutoExecProgram AutoExecProgram::permission(const QString &library, const QString &adviceMessageId)
{
    // The advice message id goes as a Char of 7.
    return AutoExecProgram(library, QStringLiteral("P"), {{QStringLiteral("VAR1"), adviceMessageId, 7}});
}

AutoExecProgram AutoExecProgram::exclusion(const QString &library, const QString &category,
                                           const QString &objectLibrary, const QString &object, const QString &stage)
{
    return AutoExecProgram(library, QStringLiteral("E"),
                           {{QStringLiteral("VAR1"), category, 10},
                            {QStringLiteral("VAR2"), objectLibrary, 10},
                            {QStringLiteral("VAR3"), object, 10},
                            {QStringLiteral("VAR4"), stage, 1}});
}

AutoExecProgram AutoExecProgram::execution(const QString &library, qint32 advId)
{
    // The advice id is the only parameter, sent as a Long.
    return AutoExecProgram(library, QStringLiteral("X"), {{QStringLiteral("VAR1"), advId}});
}

void AutoExecProgram::define(TBsDescriptor &descriptor, QString *option, qint16 *retCode,
                             QList<std::variant<QString, qint32>> &values) const
{
    // OPTION is only sent; RETCODE is sent and read back, so its variable must stay alive until
    // Call returns.
    descriptor.DefineParm(QStringLiteral("OPTION"), option, Wire::RemoteChar, 1, Wire::UsageIn);
    descriptor.DefineParm(QStringLiteral("RETCODE"), retCode, Wire::RemoteShort, 2, Wire::UsageInOut);
    for (int i = 0; i < m_parms.size(); ++i) {
        const Parm &parm = m_parms.at(i);
        // A QString value is bound as Char of the parm's own length; a qint32 value is always
        // bound as Long 4, whatever length says. values[i] belongs to m_parms[i] because run fills
        // values in m_parms order.
        if (auto *text = std::get_if<QString>(&values[i]))
            descriptor.DefineParm(parm.name, text, Wire::RemoteChar, parm.length, Wire::UsageIn);
        else
            descriptor.DefineParm(parm.name, &std::get<qint32>(values[i]), Wire::RemoteLong, 4, Wire::UsageIn);
    }
}

bool AutoExecProgram::run(TBsComm *connection) const
{
    if (!connection)
        return false;
    bool yes = false;
    // The lambda sets yes through its reference capture, and run returns it once onWorker has
    // returned.
    HostQuery::onWorker(connection, [&] {
        QString option = m_option;
        // RETCODE is sent as 0, so only a 1 written back by the program counts as yes.
        qint16 retCode = 0;
        // The descriptor points at these locals, not at m_parms, which lets a const object lend
        // writable buffers to the call.
        QList<std::variant<QString, qint32>> values;
        for (const Parm &parm : m_parms)
            values << parm.value;
        TBsDescriptor descriptor;
        define(descriptor, &option, &retCode, values);
        TBsCall call(connection);
        call.setProgramName(QStringLiteral("YKAUTOEXEC"));
        call.setLibraryName(m_library);
        call.setParmDescriptor(&descriptor);
        call.Call();
        // A call error means no, even if RETCODE happens to read 1.
        yes = !call.Error() && retCode == 1;
    });
    return yes;
}
