/*
 * Governs each statement of a script with the StatementGovernor it owns, judged with the script's
 * SqlRunner and its user.
 */
#include "hostsim/resources/ScriptGovernor.h"

#include "hostsim/sql/SqlRunner.h"

ScriptGovernor::ScriptGovernor(SqlRunner &sql, StatementGovernor governor)
    : m_sql(sql)
    , m_governor(std::move(governor))
{
}

std::optional<HostMessage> ScriptGovernor::admit(const QString &statement)
{
    return m_governor.judge(statement, m_sql, m_sql.user());
}
