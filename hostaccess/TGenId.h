#pragma once

class TBsComm;

// Gets a new unique identifier from the host (YKGENID) on one connection, waiting
// behind the input filter.
// Names: PascalCase ones are the system's own and kept as it names them; camelCase
// functions and m_ members are ours.
class TGenId
{
public:
    // Asks that connection; none gets no identifier, as when no system is connected.
    explicit TGenId(TBsComm *connection) : m_connection(connection) {}

    // The identifier, or -1 when none could be obtained (the failure has been shown).
    int GetId();

    int GlobalId = -1;
    bool ThreadActive() const { return m_threadActive; }

private:
    TBsComm *m_connection;
    bool m_threadActive = false;
};
