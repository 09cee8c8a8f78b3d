/*
 * Registers each core host program under the name a call uses, so the registry can route a call by
 * name to its handler. Sharing the pointer lets one instance be registered under several names.
 */
#include "hostsim/handlers/CorePrograms.h"

#include "hostsim/handlers/CommandProgram.h"
#include "hostsim/handlers/GenIdProgram.h"
#include "hostsim/handlers/GetInfoProgram.h"
#include "hostsim/handlers/GetPtfProgram.h"
#include "hostsim/handlers/JobLogProgram.h"
#include "hostsim/handlers/ListObjectsProgram.h"
#include "hostsim/handlers/ListUsersProgram.h"
#include "hostsim/handlers/SignOnProgram.h"
#include "hostsim/handlers/SqlExecProgram.h"
#include "hostsim/handlers/SqlSelectProgram.h"
#include "hostsim/server/ProgramRegistry.h"

void CorePrograms::addTo(ProgramRegistry &programs)
{
    // One SqlSelectProgram instance serves all four select names, so they differ only in the name
    // the caller uses, not in the handler.
    const auto select = std::make_shared<SqlSelectProgram>();
    programs.add(QStringLiteral("YKSIGNON"), std::make_shared<SignOnProgram>());
    programs.add(QStringLiteral("YKGETINF"), std::make_shared<GetInfoProgram>());
    programs.add(QStringLiteral("YKSQLSEL"), select);
    programs.add(QStringLiteral("YKSQLSEL2"), select);
    programs.add(QStringLiteral("YKSQLSELN"), select);
    programs.add(QStringLiteral("YKSQLSELN2"), select);
    // The two exec names share a class but are built with different commit modes,
    // Commit::InTransaction and Commit::EachStatement.
    programs.add(QStringLiteral("YKSQLEXEC"), std::make_shared<SqlExecProgram>(SqlRunner::Commit::InTransaction));
    programs.add(QStringLiteral("YKSQLEXEC0"), std::make_shared<SqlExecProgram>(SqlRunner::Commit::EachStatement));
    programs.add(QStringLiteral("YKCMD"), std::make_shared<CommandProgram>());
    programs.add(QStringLiteral("YKGENID"), std::make_shared<GenIdProgram>());
    programs.add(QStringLiteral("YKJOBLOGDT"), std::make_shared<JobLogProgram>());
    programs.add(QStringLiteral("YKGETPTF"), std::make_shared<GetPtfProgram>());
    programs.add(QStringLiteral("YKLSTUSR"), std::make_shared<ListUsersProgram>());
    programs.add(QStringLiteral("YKLSTOBJ"), std::make_shared<ListObjectsProgram>());
}
