/*
 * Wraps the host programs YKOWCFG, YKLSTUSR and YKJDEINI. Each parameter is bound by address to a
 * local or struct field, so output values land in those fields when the call returns. call() runs
 * a TBsCall in *LIBL through HostQuery::onWorker and shows any call error text. The get and set
 * pairs share one helper each and differ only in OPTION.
 */
#include "monitor/oneworld/OneWorldCalls.h"

#include "hostaccess/HostQuery.h"
#include "hostaccess/TBsCall.h"
#include "hostaccess/TBsResults.h"
#include "hostaccess/wire/TBsDescriptor.h"
#include "hostaccess/wire/WireConstants.h"
#include "platform/Dialogs.h"

namespace {

// One call of a host program in *LIBL; false when it failed (its message was shown).
bool call(TBsComm *system, const QString &program, TBsDescriptor &parms)
{
    // failed starts true, so a null connection counts as a failure without any call.
    bool failed = true;
    if (system) {
        HostQuery::onWorker(system, [&] {
            TBsCall host(system);
            host.setProgramName(program);
            host.setLibraryName(QStringLiteral("*LIBL"));
            host.setParmDescriptor(&parms);
            host.OnCallError = [](TBsCall *, int, const QString &text) { Dialogs::showMessage(text); };
            host.Call();
            // The lambda captures failed by reference, so the error state is written into it from
            // inside onWorker.
            failed = host.Error();
        });
    }
    return !failed;
}

std::optional<OneWorldCalls::Correlation> correlation(TBsComm *connection, QString option,
                                                      OneWorldCalls::Correlation values)
{
    TBsDescriptor parms;
    parms.DefineParm(QStringLiteral("OPTION"), &option, Wire::RemoteChar, 1, Wire::UsageIn);
    parms.DefineParm(QStringLiteral("INPUT"), &values.input, Wire::RemoteShort, 2, Wire::UsageOut);
    parms.DefineParm(QStringLiteral("GETOWGROUP"), &values.getOwGroup, Wire::RemoteShort, 2, Wire::UsageOut);
    if (!call(connection, QStringLiteral("YKOWCFG"), parms))
        return std::nullopt;
    return values;
}

// YKLSTUSR with CONFIG and its companions; the rows, or nothing when it failed.
std::unique_ptr<TBsResults> listUsers(TBsComm *connection, TBsDescriptor &parms)
{
    return HostQuery::call(connection, QStringLiteral("YKLSTUSR"), parms);
}

bool location(TBsComm *connection, QString option, OneWorldCalls::Location *values)
{
    TBsDescriptor parms;
    qint32 returnCode = 0;
    parms.DefineParm(QStringLiteral("OPTION"), &option, Wire::RemoteChar, 1, Wire::UsageIn);
    parms.DefineParm(QStringLiteral("LIB"), &values->library, Wire::RemoteChar, 10, Wire::UsageOut);
    parms.DefineParm(QStringLiteral("SRCPF"), &values->file, Wire::RemoteChar, 10, Wire::UsageOut);
    parms.DefineParm(QStringLiteral("RETURNCODE"), &returnCode, Wire::RemoteLong, 4, Wire::UsageOut);
    const bool called = call(connection, QStringLiteral("YKJDEINI"), parms);
    // The fixed 10-character fields are trimmed, even when the call failed.
    values->library = values->library.trimmed();
    values->file = values->file.trimmed();
    // For "R" only a RETURNCODE of exactly 1 is success; for "S" any non-zero value is. For
    // example, 2 counts as stored but not as read.
    return called && (option == QLatin1String("R") ? returnCode == 1 : returnCode != 0);
}

} // namespace

std::optional<OneWorldCalls::Correlation> OneWorldCalls::getCorrelation(TBsComm *connection)
{
    return correlation(connection, QStringLiteral("G"), {});
}

bool OneWorldCalls::setCorrelation(TBsComm *connection, const Correlation &values)
{
    return correlation(connection, QStringLiteral("S"), values).has_value();
}

QString OneWorldCalls::checkConfiguration(TBsComm *connection)
{
    QString config = QStringLiteral("CHECKCONFIGURATION");
    TBsDescriptor parms;
    // The length 18 is the length of "CHECKCONFIGURATION", as 13 below is for "CONFIGURATION".
    parms.DefineParm(QStringLiteral("CONFIG"), &config, Wire::RemoteChar, 18, Wire::UsageIn);
    const auto rows = listUsers(connection, parms);
    // Only the first row is looked at; its DESC is returned only when its trimmed PROFILE is
    // "ALREADYSET".
    if (rows->rowCount() == 0 || rows->GetValue(QStringLiteral("PROFILE"), 0).trimmed() != QLatin1String("ALREADYSET"))
        return QString();
    return rows->GetValue(QStringLiteral("DESC"), 0).trimmed();
}

bool OneWorldCalls::configure(TBsComm *connection, const QString &library, const QString &table)
{
    QString config = QStringLiteral("CONFIGURATION");
    QString jdeLibrary = library;
    QString jdeTable = table;
    TBsDescriptor parms;
    parms.DefineParm(QStringLiteral("CONFIG"), &config, Wire::RemoteChar, 13, Wire::UsageIn);
    parms.DefineParm(QStringLiteral("JDELIB"), &jdeLibrary, Wire::RemoteChar, 10, Wire::UsageIn);
    parms.DefineParm(QStringLiteral("JDETABLE"), &jdeTable, Wire::RemoteChar, 10, Wire::UsageIn);
    // Success depends only on the call; the returned rows are ignored.
    return !listUsers(connection, parms)->callFailed();
}

bool OneWorldCalls::readLocation(TBsComm *connection, Location *values)
{
    return location(connection, QStringLiteral("R"), values);
}

bool OneWorldCalls::storeLocation(TBsComm *connection, const Location &values)
{
    // A copy is made because location() takes a non-const pointer and writes the trimmed output
    // fields back into it.
    Location stored = values;
    return location(connection, QStringLiteral("S"), &stored);
}
