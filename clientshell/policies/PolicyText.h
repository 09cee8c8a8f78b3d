#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

class TBsComm;

// What the policy editors of the security and monitor programs share around their
// statements: names checked as host names, lists of literals, the profiles to refresh,
// and the profile lists of the host (YKLSTUSR).
namespace PolicyText {

// Why `name` is refused as a `what` name; empty when it is a host name or one of the
// special values.
QString nameProblem(const QString &name, const QStringList &specials, const QString &what);
// Each text as an SQL literal, separated by ",".
QString quotedList(const QStringList &texts);
// Sorted (ignoring case), each once: the profiles whose policies the host reloads.
QStringList sortedOnce(QStringList profiles);

// YKLSTUSR on `connection`: the profiles of SUBSET ("*USER", "*GROUP", a group's
// name, "*ONEWORLD" or, with `jdeGroup`, "*ONEWORLD " and JDEGROUP), each with whether
// it is a group.
QList<std::pair<QString, bool>> listUsers(TBsComm *connection, QString subset,
                                          std::optional<QString> jdeGroup = std::nullopt);

// A profile as YKLSTUSR lists it, with its special authorities (SPCAUT, blank
// separated; none where the host does not say).
struct ListedProfile
{
    QString name;
    bool isGroup = false;
    QStringList specialAuthorities;
};
QList<ListedProfile> listProfiles(TBsComm *connection, QString subset);

} // namespace PolicyText
