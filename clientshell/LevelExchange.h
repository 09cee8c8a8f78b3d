#pragma once

#include "clientshell/HostLevels.h"
#include "hostaccess/wire/TBsDescriptor.h"

#include <QString>

class TBsComm;

// The parameters of the level exchange with YKGETINF, bound to variables of its own:
// the client's level and the user id go out; the host's levels, product libraries,
// patch level and privilege profile come back. Whoever runs the call (a result set
// behind the modal wait, or a plain call on a worker) reads the reply afterwards.
class LevelExchange
{
public:
    struct Reply
    {
        // False when the call itself failed (lost connection, or a server message
        // instead of an answer): the levels are then unknown.
        bool answered = false;
        // The failure was the host's message, which the user has seen already.
        bool failureShown = false;
        qint32 returnCode = 0;
        HostLevels levels;
        QString privProf; // the profile whose privilege rows apply to the user
    };

    static QString program() { return QStringLiteral("YKGETINF"); }

    LevelExchange(const QString &clientLevel, const QString &userId);
    LevelExchange(const LevelExchange &) = delete;
    LevelExchange &operator=(const LevelExchange &) = delete;

    TBsDescriptor &parms() { return m_parms; }
    // The values the call returned, trimmed; `callFailed` is the call's own status,
    // `failureShown` whether its failure was the host's message shown to the user.
    Reply reply(const TBsComm &connection, bool callFailed, bool failureShown = false) const;

private:
    QString m_pcLevel;
    QString m_as400Level;
    QString m_serverLevel;
    QString m_programLibrary;
    QString m_dataLibrary;
    QString m_patchLevel;
    QString m_patchDate;
    QString m_privProf;
    qint32 m_returnCode = 0;
    TBsDescriptor m_parms;
};
