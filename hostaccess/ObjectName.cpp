/*
 * Names are matched whole against one pattern; only uppercase letters match, so "MYLIB" passes and
 * "mylib" fails.
 */
#include "hostaccess/ObjectName.h"

#include <QRegularExpression>

bool ObjectName::isValid(const QString &name)
{
    static const QRegularExpression rule(QStringLiteral("^[A-Z#@$][A-Z0-9#@$_]{0,9}$"));
    return rule.match(name).hasMatch();
}

bool ObjectName::isValidLibrary(const QString &name)
{
    return name == QLatin1String("*LIBL") || name == QLatin1String("*CURLIB") || isValid(name);
}
