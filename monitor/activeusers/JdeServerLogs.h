#pragma once

#include "monitor/common/MonitorState.h"

#include <QString>

class TBsComm;

// Where the OneWorld server logs lie on the host, as the JDE.INI member names them, and
// the host job's current directory set to their folder, on the active users window's
// connection. The folders are read from the member once and kept until the member is
// edited (the monitor's state tells); after each reading the directory is set again,
// once for each folder in turn.
class JdeServerLogs
{
public:
    JdeServerLogs(TBsComm *connection, MonitorState &state);

    // The kept folder of the debug log or of the standard log; empty when none is kept,
    // or when the member was edited since (both are then forgotten).
    QString kept(bool debug);
    // Reads both folders from the member at `location` (each empty when the member names
    // none); false when the member could not be read or holds no line.
    bool read(const MonitorState::JdeIniLocation &location);
    QString folder(bool debug) const { return debug ? m_debugFolder : m_logFolder; }

    // Whether the host job's current directory was set to `folder` since the last reading.
    bool entered(const QString &folder) const { return !m_entered.isEmpty() && m_entered == folder; }
    // Makes `folder` the current directory of the connection's host job; false when the
    // host refused (its error has been shown).
    bool enter(const QString &folder);

    // The log file of a job: "jde" or "jdedebug", "_", the job number, ".log".
    static QString fileName(bool debug, const QString &jobNumber);

private:
    TBsComm *m_connection;
    MonitorState &m_state;
    QString m_logFolder;
    QString m_debugFolder;
    QString m_entered; // the folder made current; empty when none
};
