#include "indextools/autodba/actions/AdviceStatements.h"

#include "hostaccess/SqlText.h"

#include <QStringList>

namespace {

QString number(qint64 value)
{
    return QString::number(value);
}

// Advice that was carried out, scheduled or submitted since the grid showed it as
// advised keeps its state.
const QString stillAdvised = QStringLiteral(" AND ACTDONE IN ('N','M')");

QString submit(const QString &command, const QString &job)
{
    return QStringLiteral("SBMJOB CMD(") + command + QStringLiteral(") JOB(") + job
           + QStringLiteral(") JOBD(YKAUTODBA) JOBQ(YKAUTODBA) RTGDTA(*JOBD)");
}

QString stateUpdate(const QString &returnTo, const QString &newState)
{
    return QStringLiteral("UPDATE YKADVICE SET PRVACTDONE = '") + SqlText::escaped(returnTo)
           + QStringLiteral("', ACTDONE = '") + SqlText::escaped(newState);
}

} // namespace

namespace AdviceStatements {

QString undoNow(qint64 advId)
{
    return QStringLiteral("UNDO ACTIONKEY(") + number(advId) + u')';
}

QString undoSubmittedUpdate(qint64 advId, const QString &returnTo, const QString &newState, const QString &state)
{
    return stateUpdate(returnTo, newState) + QStringLiteral("' ") + QStringLiteral("WHERE ADVID = ") + number(advId)
           + QStringLiteral(" AND ACTDONE = '") + SqlText::escaped(state) + u'\'';
}

QString undoSubmitWithdrawn(qint64 advId, const QString &submittedState, const QString &state, const QString &previous)
{
    return stateUpdate(previous, state) + QStringLiteral("' WHERE ADVID = ") + number(advId)
           + QStringLiteral(" AND ACTDONE = '") + SqlText::escaped(submittedState) + u'\'';
}

QString undoSubmit(qint64 advId)
{
    return submit(QStringLiteral("UNDOBCH ADVID(") + number(advId) + u')', QStringLiteral("YKUNDOBCH"));
}

QString undoScheduledUpdate(qint64 advId, const QString &returnTo, const QString &newState, int scheduleId)
{
    return stateUpdate(returnTo, newState) + QStringLiteral("',SCDID = ") + QString::number(scheduleId)
           + QStringLiteral(" WHERE ADVID = ") + number(advId);
}

QString idCondition(const QList<qint64> &ids, int selectedCount)
{
    if (selectedCount == 1 && ids.size() == 1)
        return QStringLiteral(" = ") + number(ids.first());
    QStringList texts;
    for (qint64 id : ids)
        texts << number(id);
    return QStringLiteral(" IN (") + texts.join(u',') + u')';
}

QString markImplemented(const QList<qint64> &ids, int selectedCount)
{
    return QStringLiteral("UPDATE YKADVICE SET ACTDONE = 'I' WHERE ADVID ") + idCondition(ids, selectedCount)
           + stillAdvised;
}

QString deleteAdvice(const QList<qint64> &ids, int selectedCount)
{
    return QStringLiteral("DELETE FROM YKADVICE WHERE ADVID") + idCondition(ids, selectedCount) + stillAdvised;
}

QString adviceWhere(const QList<qint64> &ids, const QString &condition)
{
    return QStringLiteral("SELECT ADVID FROM YKADVICE WHERE ADVID") + idCondition(ids, 0) + condition;
}

QString executeSubmittedUpdate(qint64 advId)
{
    return QStringLiteral("UPDATE YKADVICE SET ACTDONE = 'B' WHERE ADVID = ") + number(advId)
           + QStringLiteral(" AND ACTDONE = 'N'");
}

QString executeSubmitWithdrawn(qint64 advId)
{
    return QStringLiteral("UPDATE YKADVICE SET ACTDONE = 'N' WHERE ADVID = ") + number(advId)
           + QStringLiteral(" AND ACTDONE = 'B'");
}

QString executeSubmit(qint64 advId)
{
    return submit(QStringLiteral("ACTIONBCH ADVID(") + number(advId) + u')', QStringLiteral("YKAUTOBCH"));
}

QString executeScheduledUpdate(qint64 advId, int scheduleId)
{
    return QStringLiteral("UPDATE YKADVICE SET ACTDONE = 'S',SCDID = ") + QString::number(scheduleId)
           + QStringLiteral(" WHERE ADVID = ") + number(advId) + QStringLiteral(" AND ACTDONE = 'N'");
}

bool parseId(const QString &text, qint64 *id)
{
    bool ok = false;
    *id = text.trimmed().toLongLong(&ok);
    return ok;
}

} // namespace AdviceStatements
