#include "hostsim/server/ProgramRegistry.h"

#include "hostsim/autodba/FeedbackProgram.h"
#include "hostsim/autodbaexec/AutoExecHostProgram.h"
#include "hostsim/explain/ExplainProgram.h"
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
#include "hostsim/server/HostProgram.h"
#include "hostsim/sqlsources/SqlListingProgram.h"
#include "hostsim/usage/ListAddressesProgram.h"

namespace {

// A program given by a test as a function.
class FunctionProgram : public HostProgram
{
public:
    explicit FunctionProgram(HandlerFunction handler) : m_handler(std::move(handler)) {}
    void run(ProgramCall &call, HostSession &) override { m_handler(call); }

private:
    HandlerFunction m_handler;
};

} // namespace

namespace {

QList<QPair<QString, std::shared_ptr<HostProgram>>> builtInPrograms()
{
    const auto select = std::make_shared<SqlSelectProgram>();
    return {
        {QStringLiteral("YKSIGNON"), std::make_shared<SignOnProgram>()},
        {QStringLiteral("YKGETINF"), std::make_shared<GetInfoProgram>()},
        {QStringLiteral("YKSQLSEL"), select},
        {QStringLiteral("YKSQLSEL2"), select},
        {QStringLiteral("YKSQLSELN"), select},
        {QStringLiteral("YKSQLSELN2"), select},
        {QStringLiteral("YKSQLEXEC"), std::make_shared<SqlExecProgram>(SqlRunner::Commit::InTransaction)},
        {QStringLiteral("YKSQLEXEC0"), std::make_shared<SqlExecProgram>(SqlRunner::Commit::EachStatement)},
        {QStringLiteral("YKCMD"), std::make_shared<CommandProgram>()},
        {QStringLiteral("YKGENID"), std::make_shared<GenIdProgram>()},
        {QStringLiteral("YKJOBLOGDT"), std::make_shared<JobLogProgram>()},
        {QStringLiteral("YKGETPTF"), std::make_shared<GetPtfProgram>()},
        {QStringLiteral("YKLSTUSR"), std::make_shared<ListUsersProgram>()},
        {QStringLiteral("YKLSTOBJ"), std::make_shared<ListObjectsProgram>()},
        {QStringLiteral("YKLSTIPS"), std::make_shared<ListAddressesProgram>()},
        {QStringLiteral("YKEXPLAIN"), std::make_shared<ExplainProgram>()},
        {QStringLiteral("YKSPDSPCMD"), std::make_shared<SqlListingProgram>()},
        {QStringLiteral("YKFEEDBACK"), std::make_shared<FeedbackProgram>()},
        {QStringLiteral("YKAUTOEXEC"), std::make_shared<AutoExecHostProgram>()},
    };
}

} // namespace

ProgramRegistry::ProgramRegistry()
{
    for (const auto &[name, program] : builtInPrograms())
        add(name, program);
}

ProgramRegistry::~ProgramRegistry() = default;

QStringList ProgramRegistry::builtInNames()
{
    QStringList names;
    for (const auto &entry : builtInPrograms())
        names << entry.first;
    return names;
}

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
    return m_programs.value(name.trimmed().toUpper());
}
