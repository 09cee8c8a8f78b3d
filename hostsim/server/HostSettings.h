#pragma once

#include <QtGlobal>

// What may be kept of one kind of object: how many, and the memory they take.
struct KeptBound
{
    int count = 0;
    qint64 bytes = 0;
};

// The limits a simulated host holds to. The defaults are the host's; tests shorten
// the time-outs and limits to see them work.
struct HostSettings
{
    // Connections served at once; the next ones are refused with a message.
    int maxConnections = 200;
    // Of them, connections not yet signed on: a new connection beyond them ends the one
    // that has waited longest, so that idle peers cannot keep users from signing on.
    int maxPendingConnections = 16;
    // Connections from one peer (client address) that have not signed on: beyond them
    // its next connection ends its oldest idle one, or is closed while none is idle.
    int maxPendingPerPeer = 64;
    // A connection that has not signed on by then is closed.
    int signOnTimeoutMs = 10000;
    // A message that has started to arrive must be whole by then, or the session ends.
    // A signed-on session waits for its next message as long as it takes.
    int frameTimeoutMs = 30000;
    // Consecutive wrong passwords after which a profile is disabled (a security officer
    // never is) and further tries of its name from that client address wait: first
    // this long, twice as long after each further wrong one, at most the longest.
    int signOnAttempts = 5;
    int signOnDelayMs = 1000;
    int longestSignOnDelayMs = 30000;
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
    // An autonomic DBA discovery that reads longer is ended, whatever the selections
    // it re-reads do.
    int discoveryTimeLimitMs = 60000;
    // A few system and batch jobs beside the sessions, so that lists of active jobs
    // are full (the served demo host has them).
    bool seedJobs = false;
    // The longest a job waits for a lock, a mutex or a semaphore, *NOMAX included.
    int longestWaitSeconds = 3600;
    // Semaphore sets and mutexes each user may keep, and the whole host.
    KeptBound semaphoreSetsPerUser{10000, qint64(8) << 20};
    KeptBound semaphoreSetsPerHost{100000, qint64(64) << 20};
    KeptBound mutexesPerUser{1024, qint64(1) << 20};
    KeptBound mutexesPerHost{16384, qint64(16) << 20};
};
