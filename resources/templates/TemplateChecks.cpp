/*
 * Validates the texts of a policy and builds the message shown when one is refused, or an empty
 * string when it is accepted. specialOrNumber and special both phrase the allowed specials through
 * choices. hostName leaves the name rules to ObjectName::isValid, and library is hostName with
 * *LIBL and *CURLIB also allowed.
 */
#include "resources/templates/TemplateChecks.h"

#include "hostaccess/ObjectName.h"

#include <algorithm>

namespace {

// Joins the choices for a message: {A} gives "A" and {A, B, C} gives "A, B or C". The list must
// not be empty, since last() is taken.
QString choices(const QStringList &specials)
{
    if (specials.size() == 1)
        return specials.first();
    return specials.mid(0, specials.size() - 1).join(QStringLiteral(", ")) + QStringLiteral(" or ")
           + specials.last();
}

// Only digits pass, so signs, blanks and decimals are refused before conversion, and ok catches
// digit strings too large for qint64. For example, "05" with the range 0 to 99 passes as 5.
bool isWholeNumber(const QString &text, qint64 low, qint64 high)
{
    if (text.isEmpty() || !std::all_of(text.begin(), text.end(), [](QChar c) { return c.isDigit(); }))
        return false;
    bool ok = false;
    const qint64 number = text.toLongLong(&ok);
    return ok && number >= low && number <= high;
}

} // namespace

QString TemplateChecks::specialOrNumber(const QString &value, const QStringList &specials, qint64 low, qint64 high,
                                        const QString &what)
{
    if (specials.contains(value) || isWholeNumber(value, low, high))
        return QString();
    const QString number = QStringLiteral("a whole number from %1 to %2").arg(low).arg(high);
    // With specials, the range follows them: *SAME with 1 and 99 gives "Enter *SAME or a whole
    // number from 1 to 99."
    return QStringLiteral("\"%1\" is not a valid %2. Enter %3.")
        .arg(value, what, specials.isEmpty() ? number : choices(specials) + QStringLiteral(" or ") + number);
}

QString TemplateChecks::special(const QString &value, const QStringList &specials, const QString &what)
{
    if (specials.contains(value))
        return QString();
    return QStringLiteral("\"%1\" is not a valid %2. Choose %3.").arg(value, what, choices(specials));
}

QString TemplateChecks::hostName(const QString &value, const QStringList &specials, const QString &what)
{
    if (specials.contains(value) || ObjectName::isValid(value))
        return QString();
    return QStringLiteral("\"%1\" is not a valid %2 name. A name has 1 to 10 characters A-Z, 0-9, $, #, @ and _, "
                          "and starts with a letter, $, # or @.")
        .arg(value, what);
}

QString TemplateChecks::library(const QString &value, const QString &what)
{
    return hostName(value, {QStringLiteral("*LIBL"), QStringLiteral("*CURLIB")}, what);
}

const QStringList &TemplateChecks::parallelism()
{
    static const QStringList list{"*SAME", "*NONE", "*OPTIMIZE", "*MAX", "*SYSVAL", "*IO", "*NBRTASKS"};
    return list;
}

const QStringList &TemplateChecks::timeSliceEndPools()
{
    static const QStringList list{"*NONE", "*SYSVAL", "*SAME", "*BASE"};
    return list;
}
