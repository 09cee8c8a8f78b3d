/*
 * Checks names typed into the policy editors, quotes lists of texts for SQL, sorts profile lists
 * once each, and turns the rows of the host program YKLSTUSR into profile lists. `listUsers` and
 * `listProfiles` share `listed`, which builds the call's parameters and runs it through
 * `HostQuery::call`. They read the same PROFILE and GRPIND columns, and `listProfiles` also reads
 * SPCAUT when the host returns it.
 */
#include "clientshell/policies/PolicyText.h"

#include "hostaccess/HostQuery.h"
#include "hostaccess/ObjectName.h"
#include "hostaccess/SqlText.h"
#include "hostaccess/TBsResults.h"
#include "hostaccess/wire/TBsDescriptor.h"
#include "hostaccess/wire/WireConstants.h"

#include <algorithm>
#include <memory>

QString PolicyText::nameProblem(const QString &name, const QStringList &specials, const QString &what)
{
    // `QStringList::contains` compares case-sensitively by default, so a special value passes only
    // as spelled in `specials`. Any other name has to satisfy `ObjectName::isValid`.
    if (specials.contains(name) || ObjectName::isValid(name))
        return QString();
    // The two-argument `arg` fills %1 and %2 in a single pass, so a `%` inside `name` is never
    // taken as a further placeholder.
    return QStringLiteral("\"%1\" is not a valid %2 name. A name has 1 to 10 characters A-Z, 0-9, $, #, @ and _, "
                          "and starts with a letter, $, # or @.")
        .arg(name, what);
}

QString PolicyText::quotedList(const QStringList &texts)
{
    QStringList quoted;
    for (const QString &text : texts)
        quoted << SqlText::quoted(text);
    // An empty `texts` gives an empty string. Two texts give their two literals joined by a comma
    // with no blank between them.
    return quoted.join(u',');
}

QStringList PolicyText::sortedOnce(QStringList profiles)
{
    const auto less = [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) < 0; };
    const auto same = [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) == 0; };
    // `std::unique` only removes neighbours, so the case-insensitive sort must come first to put,
    // say, "abc" and "ABC" next to each other. `std::sort` is not stable, so which of the two
    // spellings survives is not fixed.
    std::sort(profiles.begin(), profiles.end(), less);
    // `std::unique` only moves the kept items to the front; `erase` cuts off the leftover tail.
    profiles.erase(std::unique(profiles.begin(), profiles.end(), same), profiles.end());
    return profiles;
}

namespace {

// `subset` and `jdeGroup` are taken by value because `DefineParm` stores their addresses. As
// parameters of this function they live until `HostQuery::call` has returned.
std::unique_ptr<TBsResults> listed(TBsComm *connection, QString subset, std::optional<QString> jdeGroup)
{
    TBsDescriptor parameters;
    parameters.DefineParm(QStringLiteral("SUBSET"), &subset, Wire::RemoteChar, 10, Wire::UsageIn);
    // JDEGROUP is defined only when a group is given; otherwise the host gets SUBSET alone.
    if (jdeGroup)
        parameters.DefineParm(QStringLiteral("JDEGROUP"), &*jdeGroup, Wire::RemoteChar, 10, Wire::UsageIn);
    return HostQuery::call(connection, QStringLiteral("YKLSTUSR"), parameters);
}

} // namespace

QList<std::pair<QString, bool>> PolicyText::listUsers(TBsComm *connection, QString subset,
                                                      std::optional<QString> jdeGroup)
{
    const std::unique_ptr<TBsResults> results = listed(connection, std::move(subset), std::move(jdeGroup));
    QList<std::pair<QString, bool>> profiles;
    // Rows keep the host's order. A profile counts as a group only when its trimmed GRPIND is
    // exactly "Y"; a blank or any other value gives false.
    for (int row = 0; row < results->rowCount(); ++row)
        profiles.append({results->GetValue(QStringLiteral("PROFILE"), row).trimmed(),
                         results->GetValue(QStringLiteral("GRPIND"), row).trimmed() == QLatin1String("Y")});
    return profiles;
}

QList<PolicyText::ListedProfile> PolicyText::listProfiles(TBsComm *connection, QString subset)
{
    const std::unique_ptr<TBsResults> results = listed(connection, std::move(subset), std::nullopt);
    // The column is looked up once for all rows. When the host returns no SPCAUT column, every
    // profile keeps an empty `specialAuthorities`.
    const TBsColumn *special = results->FindColumn(QStringLiteral("SPCAUT"));
    QList<ListedProfile> profiles;
    for (int row = 0; row < results->rowCount(); ++row) {
        ListedProfile profile;
        profile.name = results->GetValue(QStringLiteral("PROFILE"), row).trimmed();
        profile.isGroup = results->GetValue(QStringLiteral("GRPIND"), row).trimmed() == QLatin1String("Y");
        if (special)
            profile.specialAuthorities = results->value(*special, row).split(u' ', Qt::SkipEmptyParts);
        profiles << profile;
    }
    return profiles;
}
