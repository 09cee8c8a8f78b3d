#include "hostaccess/TRunSql.h"

#include "hostaccess/ActiveSystem.h"
#include "hostaccess/ModalWait.h"
#include "hostaccess/TExecSql.h"

void TRunSql::AddSql(const QString &statement)
{
    m_sqlList.append(statement);
}

void TRunSql::AddSqlList(const QStringList &statements)
{
    m_sqlList = statements;
}

void TRunSql::Execute()
{
    if (m_threadActive)
        return;
    TExecSql worker(ActiveSystem::connection(), m_sqlList, NoCommit, !AutoCommit, ShowErrorMsg);
    m_threadActive = true;
    ModalWait::run(worker);
    m_threadActive = false;
    m_error = worker.ErrorOccurred();
    m_msg = worker.msg();
}
