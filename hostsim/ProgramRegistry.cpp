/*
 * Keeps host programs under trimmed, upper-cased names, guarded by a mutex so sessions may look
 * them up while tests add programs. The constructor registers the built-in programs, and handler
 * functions are wrapped so they run like any other program. find hands out a shared pointer, so a
 * caller keeps its program alive even if the name is replaced meanwhile.
 */
#include "hostsim/ProgramRegistry.h"

#include "hostsim/HostProgram.h"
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

namespace {

// A program given by a test as a function.
class FunctionProgram : public HostProgram
{
public:
    explicit FunctionProgram(HandlerFunction handler) : m_handler(std::move(handler)) {}
    // The session is ignored; the handler sees only the call.
    void run(ProgramCall &call, HostSession &) override { m_handler(call); }

private:
    HandlerFunction m_handler;
};

} // namespace

ProgramRegistry::ProgramRegistry()
{
    // One select program object serves four names, so all four share its state.
    const auto select = std::make_shared<SqlSelectProgram>();
    add(QStringLiteral("YKSIGNON"), std::make_shared<SignOnProgram>());
    add(QStringLiteral("YKGETINF"), std::make_shared<GetInfoProgram>());
    add(QStringLiteral("YKSQLSEL"), select);
    add(QStringLiteral("YKSQLSEL2"), select);
    add(QStringLiteral("YKSQLSELN"), select);
    add(QStringLiteral("YKSQLSELN2"), select);
    // The two exec programs differ only in commit mode: the whole call in one transaction, or a
    // commit after each statement.
    add(QStringLiteral("YKSQLEXEC"), std::make_shared<SqlExecProgram>(SqlRunner::Commit::InTransaction));
    add(QStringLiteral("YKSQLEXEC0"), std::make_shared<SqlExecProgram>(SqlRunner::Commit::EachStatement));
    add(QStringLiteral("YKCMD"), std::make_shared<CommandProgram>());
    add(QStringLiteral("YKGENID"), std::make_shared<GenIdProgram>());
    add(QStringLiteral("YKJOBLOGDT"), std::make_shared<JobLogProgram>());
    add(QStringLiteral("YKGETPTF"), std::make_shared<GetPtfProgram>());
    add(QStringLiteral("YKLSTUSR"), std::make_shared<ListUsersProgram>());
    add(QStringLiteral("YKLSTOBJ"), std::make_shared<ListObjectsProgram>());
}

ProgramRegistry::~ProgramRegistry() = default;

// The same fourteen names the constructor registers, available without building a registry.
QStringList ProgramRegistry::builtInNames()
{
    return {QStringLiteral("YKSIGNON"),  QStringLiteral("YKGETINF"),   QStringLiteral("YKSQLSEL"),
            QStringLiteral("YKSQLSEL2"), QStringLiteral("YKSQLSELN"),  QStringLiteral("YKSQLSELN2"),
            QStringLiteral("YKSQLEXEC"), QStringLiteral("YKSQLEXEC0"), QStringLiteral("YKCMD"),
            QStringLiteral("YKGENID"),   QStringLiteral("YKJOBLOGDT"), QStringLiteral("YKGETPTF"),
            QStringLiteral("YKLSTUSR"),  QStringLiteral("YKLSTOBJ")};
}

// An existing entry under the same normalised name is replaced, so " yksignon" takes the place of
// the built-in YKSIGNON.
void ProgramRegistry::add(const QString &name, std::shared_ptr<HostProgram> program)
{
    const std::lock_guard lock(m_mutex);
    m_programs.insert(name.trimmed().toUpper(), std::move(program));
}

void ProgramRegistry::add(const QString &name, HandlerFunction handler)
{
    add(name, std::make_shared<FunctionProgram>(std::move(handler)));
}

std::shared_ptr<HostProgram> ProgramRegistry::find(const QString &name) const
{
    const std::lock_guard lock(m_mutex);
    // Looked up with the same trimming and upper-casing as add, so "YkCmd " finds YKCMD.
    return m_programs.value(name.trimmed().toUpper());
}
