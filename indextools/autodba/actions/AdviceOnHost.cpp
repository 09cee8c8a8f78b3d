#include "indextools/autodba/actions/AdviceOnHost.h"

#include "hostaccess/HostQuery.h"
#include "hostaccess/TBsResults.h"
#include "indextools/autodba/actions/AdviceStatements.h"

#include <QStringList>

namespace AdviceOnHost {

std::optional<QList<qint64>> meeting(TBsComm *connection, const QList<qint64> &ids, const QString &condition)
{
    const auto found = HostQuery::select(connection, AdviceStatements::adviceWhere(ids, condition));
    if (found->callFailed())
        return std::nullopt;
    QList<qint64> now;
    for (int row = 0; row < found->rowCount(); ++row)
        now << found->GetValue(QStringLiteral("ADVID"), row).trimmed().toLongLong();
    return now;
}

QList<qint64> without(QList<qint64> ids, const QList<qint64> &removed)
{
    for (qint64 id : removed)
        ids.removeAll(id);
    return ids;
}

QString changedMeanwhile(const QList<qint64> &ids, const QString &what)
{
    QStringList texts;
    for (qint64 id : ids)
        texts << QString::number(id);
    return QStringLiteral("Advice ") + texts.join(QStringLiteral(", "))
           + QStringLiteral(" was changed on the host since it was shown and was not ") + what + u'.';
}

} // namespace AdviceOnHost
