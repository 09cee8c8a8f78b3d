#include "monitor/oneworld/OneWorldCalls.h"

#include "hostaccess/ActiveSystem.h"
#include "hostaccess/HostQuery.h"
#include "hostaccess/TBsCall.h"
#include "hostaccess/TBsResults.h"
#include "hostaccess/wire/TBsDescriptor.h"
#include "hostaccess/wire/WireConstants.h"
#include "platform/Dialogs.h"

namespace {

// One call of a host program in *LIBL; false when it failed (its message was shown).
bool call(const QString &program, TBsDescriptor &parms)
{
    TBsComm *system = ActiveSystem::connection();
    bool failed = true;
    if (system) {
        HostQuery::onWorker(system, [&] {
            TBsCall host(system);
            host.setProgramName(program);
            host.setLibraryName(QStringLiteral("*LIBL"));
            host.setParmDescriptor(&parms);
            host.OnCallError = [](TBsCall *, int, const QString &text) { Dialogs::showMessage(text); };
            host.Call();
            failed = host.Error();
        });
    }
    return !failed;
}

std::optional<OneWorldCalls::Correlation> correlation(QString option, OneWorldCalls::Correlation values)
{
    TBsDescriptor parms;
    parms.DefineParm(QStringLiteral("OPTION"), &option, Wire::RemoteChar, 1, Wire::UsageIn);
    parms.DefineParm(QStringLiteral("INPUT"), &values.input, Wire::RemoteShort, 2, Wire::UsageOut);
    parms.DefineParm(QStringLiteral("GETOWGROUP"), &values.getOwGroup, Wire::RemoteShort, 2, Wire::UsageOut);
    if (!call(QStringLiteral("YKOWCFG"), parms))
        return std::nullopt;
    return values;
}

// YKLSTUSR with CONFIG and its companions; the rows, or nothing when it failed.
std::unique_ptr<TBsResults> listUsers(TBsDescriptor &parms)
{
    auto results = std::make_unique<TBsResults>();
    results->BsComm = ActiveSystem::connection();
    results->PgmName = QStringLiteral("YKLSTUSR");
    results->LibName = QStringLiteral("*LIBL");
    results->Parms = &parms;
    results->Refresh();
    return results;
}

bool location(QString option, OneWorldCalls::Location *values)
{
    TBsDescriptor parms;
    qint32 returnCode = 0;
    parms.DefineParm(QStringLiteral("OPTION"), &option, Wire::RemoteChar, 1, Wire::UsageIn);
    parms.DefineParm(QStringLiteral("LIB"), &values->library, Wire::RemoteChar, 10, Wire::UsageOut);
    parms.DefineParm(QStringLiteral("SRCPF"), &values->file, Wire::RemoteChar, 10, Wire::UsageOut);
    parms.DefineParm(QStringLiteral("RETURNCODE"), &returnCode, Wire::RemoteLong, 4, Wire::UsageOut);
    const bool called = call(QStringLiteral("YKJDEINI"), parms);
    values->library = values->library.trimmed();
    values->file = values->file.trimmed();
    return called && (option == QLatin1String("R") ? returnCode == 1 : returnCode != 0);
}

} // namespace

std::optional<OneWorldCalls::Correlation> OneWorldCalls::getCorrelation()
{
    return correlation(QStringLiteral("G"), {});
}

bool OneWorldCalls::setCorrelation(const Correlation &values)
{
    return correlation(QStringLiteral("S"), values).has_value();
}

QString OneWorldCalls::checkConfiguration()
{
    QString config = QStringLiteral("CHECKCONFIGURATION");
    TBsDescriptor parms;
    parms.DefineParm(QStringLiteral("CONFIG"), &config, Wire::RemoteChar, 18, Wire::UsageIn);
    const auto rows = listUsers(parms);
    if (rows->rowCount() == 0 || rows->GetValue(QStringLiteral("PROFILE"), 0).trimmed() != QLatin1String("ALREADYSET"))
        return QString();
    return rows->GetValue(QStringLiteral("DESC"), 0).trimmed();
}

bool OneWorldCalls::configure(const QString &library, const QString &table)
{
    QString config = QStringLiteral("CONFIGURATION");
    QString jdeLibrary = library;
    QString jdeTable = table;
    TBsDescriptor parms;
    parms.DefineParm(QStringLiteral("CONFIG"), &config, Wire::RemoteChar, 13, Wire::UsageIn);
    parms.DefineParm(QStringLiteral("JDELIB"), &jdeLibrary, Wire::RemoteChar, 10, Wire::UsageIn);
    parms.DefineParm(QStringLiteral("JDETABLE"), &jdeTable, Wire::RemoteChar, 10, Wire::UsageIn);
    return !listUsers(parms)->callFailed();
}

bool OneWorldCalls::readLocation(Location *values)
{
    return location(QStringLiteral("R"), values);
}

bool OneWorldCalls::storeLocation(const Location &values)
{
    Location stored = values;
    return location(QStringLiteral("S"), &stored);
}
