#pragma once

#include <QString>
#include <QStringList>


// The forms a value of a policy may take before it goes into SQL or a command, each
// giving why a text is refused (empty when it is accepted).
namespace TemplateChecks {

// One of `specials`, or a whole number from `low` to `high`.
QString specialOrNumber(const QString &value, const QStringList &specials, qint64 low, qint64 high,
                        const QString &what);
// One of `specials`.
QString special(const QString &value, const QStringList &specials, const QString &what);
// A host name, or one of `specials`.
QString hostName(const QString &value, const QStringList &specials, const QString &what);
// A library name, *LIBL or *CURLIB.
QString library(const QString &value, const QString &what);

// The value lists that the boxes offer where nothing else is accepted.
const QStringList &parallelism();      // "*SAME", "*NONE", "*OPTIMIZE", "*MAX", "*SYSVAL", "*IO", "*NBRTASKS"
const QStringList &timeSliceEndPools(); // "*NONE", "*SYSVAL", "*SAME", "*BASE"

} // namespace TemplateChecks
