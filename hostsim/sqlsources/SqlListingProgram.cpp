/*
 * Serves a program call that carries a display command and returns its printed output as rows.
 * Only PRTSQLINF is accepted; its OBJ and OBJTYPE are checked, the object's embedded statements
 * are loaded, and each SqlListing line becomes one row of a single 132-character DATA column.
 * Every failure sends one host message and returns without rows.
 */
#include "hostsim/sqlsources/SqlListingProgram.h"

#include "hostsim/commands/HostCommand.h"
#include "hostsim/handlers/CallHelpers.h"
#include "hostsim/server/HostSession.h"
#include "hostsim/server/ProgramCall.h"
#include "hostsim/sqlsources/SqlListing.h"
#include "hostsim/sqlsources/SqlSourceObjects.h"
#include "hostsim/storage/HostNames.h"

namespace {

const QStringList listedTypes = {QStringLiteral("*PGM"), QStringLiteral("*SRVPGM"), QStringLiteral("*SQLPKG")};

} // namespace

QString SqlListingProgram::hostCommand(const ProgramCall &call) const
{
    // The command text comes from the CMD parameter, its length from LEN.
    return CallHelpers::lengthBoundText(call, {QStringLiteral("CMD")}, QStringLiteral("LEN"));
}

void SqlListingProgram::run(ProgramCall &call, HostSession &session)
{
    const HostCommand command = HostCommand::parse(hostCommand(call));
    if (!command.isValid()) {
        CallHelpers::sendMessage(call, {QStringLiteral("CPD0013"), command.error()});
        return;
    }
    if (command.name() != QLatin1String("PRTSQLINF")) {
        CallHelpers::sendMessage(call, {QStringLiteral("CPF3342"),
                                        QStringLiteral("Command %1 does not produce a spooled file.").arg(command.name())});
        return;
    }
    // OBJ is split into library and object before both names are checked.
    const auto [library, object] = HostCommand::qualifiedName(command.argument(QStringLiteral("OBJ"), 0));
    QString type = command.argument(QStringLiteral("OBJTYPE"), 1);
    // With no OBJTYPE the object is taken as a program.
    if (type.isEmpty())
        type = QStringLiteral("*PGM");
    // Query definitions and Query Manager queries are rejected here even though they are
    // catalogued, since only the three listed types hold embedded statements.
    if (!listedTypes.contains(type) || !HostNames::isValidName(library) || !HostNames::isValidName(object)) {
        CallHelpers::sendMessage(call, {QStringLiteral("CPD0084"),
                                        QStringLiteral("Value for parameter OBJ or OBJTYPE not valid.")});
        return;
    }
    const auto statements = SqlSourceObjects::statementsOf(session.sql().connection(), library, object, type);
    // nullopt only means the object is not catalogued under that type; a catalogued object without
    // statements still gets the three heading lines.
    if (!statements) {
        CallHelpers::sendMessage(call, {QStringLiteral("CPF9801"),
                                        QStringLiteral("Object %1 in library %2 not found.").arg(object, library)});
        return;
    }
    QList<QStringList> rows;
    for (const QString &line : SqlListing::print(library, object, type, *statements))
        rows << QStringList{line};
    CallHelpers::sendRows(call, {FieldDescription(QStringLiteral("DATA"), Wire::RemoteChar, 132)}, rows);
}
