#pragma once

#include "hostaccess/wire/WireConstants.h"

#include <QByteArray>
#include <QString>

// One entry of a call request's parameter description or of a record description:
// a 12-character name, the remote kind and the remote length.
struct FieldDescription
{
    QByteArray name; // 12 bytes as on the wire, blank padded
    qint16 remoteType = Wire::RemoteNone;
    qint16 remoteLength = 0;

    FieldDescription() = default;
    // The name is blank padded or cut to 12 characters (Latin-1).
    FieldDescription(const QString &fieldName, qint16 type, qint16 length);

    // The name without its padding blanks.
    QString trimmedName() const;

    // The wire form of a name: Latin-1, blank padded or cut to 12 bytes.
    static QByteArray paddedName(const QString &name);

    friend bool operator==(const FieldDescription &, const FieldDescription &) = default;
};
