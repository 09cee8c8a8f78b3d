#include "hostsim/storage/HostNames.h"

#include <QRegularExpression>

bool HostNames::isValidName(const QString &name)
{
    static const QRegularExpression rule(QStringLiteral("^[A-Z#@$][A-Z0-9#@$_]{0,9}$"));
    return rule.match(name).hasMatch();
}
