#pragma once

#include <QString>

// A message of the host: its id (such as SQL0204 or CPF9801) and first-level text.
// Server messages carry it as "ID - text"; the job log keeps both.
struct HostMessage
{
    QString id;
    QString text;

    QString formatted() const { return id + QStringLiteral(" - ") + text; }
    // The numeric part of the id, the code of a server message reply.
    qint16 code() const { return qint16(id.right(4).toInt(nullptr, 16)); }
};
