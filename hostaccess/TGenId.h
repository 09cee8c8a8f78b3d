#pragma once

// Gets a new unique identifier from the host (YKGENID) on the main window's active
// system, waiting behind the input filter.
// Names: PascalCase ones are the system's own and kept as it names them; camelCase
// functions and m_ members are ours.
class TGenId
{
public:
    // The identifier, or -1 when none could be obtained (the failure has been shown).
    int GetId();

    int GlobalId = -1;
    bool ThreadActive() const { return m_threadActive; }

private:
    bool m_threadActive = false;
};
