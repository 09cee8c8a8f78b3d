#pragma once

#include "clientshell/LevelExchange.h"
#include "clientshell/PrivilegeGate.h"

#include <QList>
#include <optional>
#include <QString>

class TBsComm;

// The two reads of the connect sequence, each a result set on the new connection.
class SignOnQueries
{
public:
    using LevelReply = LevelExchange::Reply;

    // YKGETINF: sends the client's level and the user id, receives the host's levels,
    // product libraries, patch level and privilege profile, trimmed.
    static LevelReply exchangeLevels(TBsComm *connection, const QString &clientLevel);

    // The privilege rows of a profile (YKPRIVUSR), in the host's order; nothing when
    // the read failed.
    static std::optional<QList<PrivilegeGate::Row>> privileges(TBsComm *connection,
                                                               const QString &profile);
};
