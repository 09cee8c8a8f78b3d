/*
 * Builds field descriptions whose name is held in its 12-byte wire form, and gives that name back
 * without its padding.
 */
#include "hostaccess/wire/FieldDescription.h"

FieldDescription::FieldDescription(const QString &fieldName, qint16 type, qint16 length)
    : name(paddedName(fieldName))
    , remoteType(type)
    , remoteLength(length)
{
}

QString FieldDescription::trimmedName() const
{
    // trimmed() also drops leading whitespace, not only the padding blanks.
    return QString::fromLatin1(name).trimmed();
}

QByteArray FieldDescription::paddedName(const QString &name)
{
    // Cutting before padding makes the result exactly NameLength bytes at any input length; "ID"
    // becomes "ID" and ten blanks.
    return name.toLatin1().left(Wire::NameLength).leftJustified(Wire::NameLength, ' ');
}
