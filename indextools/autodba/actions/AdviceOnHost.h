#pragma once

#include <QList>
#include <QString>

#include <optional>

class TBsComm;

// What became of advice on the host after a statement that changes only advice still
// in the state the grid showed: which rows it took, and how to tell the user of those
// it left.
namespace AdviceOnHost {

// Those of `ids` whose advice rows meet `condition` (empty, or " AND ...") now; no
// answer when the host could not tell (its error was shown).
std::optional<QList<qint64>> meeting(TBsComm *connection, const QList<qint64> &ids, const QString &condition);
// `ids` but those `removed`.
QList<qint64> without(QList<qint64> ids, const QList<qint64> &removed);
// "Advice 7, 9 was changed on the host since it was shown and was not <what>."
QString changedMeanwhile(const QList<qint64> &ids, const QString &what);

} // namespace AdviceOnHost
