/*
 * Checks host names against the naming rule, and quotes as identifiers only the names that pass.
 */
#include "hostsim/storage/HostNames.h"

#include "hostsim/sql/SqlQuoting.h"

#include <QRegularExpression>

bool HostNames::isValidName(const QString &name)
{
    // Upper case only: "SAMPLE" and "#TMP_1" pass; "sample", "1ABC" and any eleven-character name
    // fail.
    static const QRegularExpression rule(QStringLiteral("^[A-Z#@$][A-Z0-9#@$_]{0,9}$"));
    return rule.match(name).hasMatch();
}

std::optional<QString> HostNames::sqlIdentifier(const QString &name)
{
    if (!isValidName(name))
        return std::nullopt;
    return SqlQuoting::identifier(name);
}
