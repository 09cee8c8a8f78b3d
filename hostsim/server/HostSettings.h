#pragma once

#include <QtGlobal>

// The limits a simulated host holds to. The defaults are the host's; tests shorten
// the time-outs and limits to see them work.
struct HostSettings
{
    // Connections served at once; the next ones are refused with a message.
    int maxConnections = 200;
    // Of them, connections not yet signed on: a new connection beyond them ends the one
    // that has waited longest, so that idle peers cannot keep users from signing on.
    int maxPendingConnections = 16;
    // A connection that has not signed on by then is closed.
    int signOnTimeoutMs = 10000;
    // A message that has started to arrive must be whole by then, or the session ends.
    // A signed-on session waits for its next message as long as it takes.
    int frameTimeoutMs = 30000;
    // Consecutive wrong passwords after which a profile is disabled.
    int signOnAttempts = 5;
    // Rows held until a select ends (their layout depends on their values) may take
    // this many bytes; a select needing more ends with a message.
    qint64 maxHeldRowBytes = qint64(256) << 20;
    // What all selects hold at once so: past it, the select that needs more ends so too.
    qint64 maxServerHeldRowBytes = qint64(1) << 30;
    // Each observation log (calls, statements, commands) keeps its latest entries
    // within both bounds.
    int logEntries = 20000;
    qint64 logBytes = qint64(32) << 20;
    // A session's entries leave the observation logs when it ends, unless kept.
    bool keepLogsAfterSession = false;
    // A few system and batch jobs beside the sessions, so that lists of active jobs
    // are full (the served demo host has them).
    bool seedJobs = false;
};
