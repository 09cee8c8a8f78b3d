#pragma once

// Gets a new unique identifier from the host (YKGENID) on the main window's active
// system, waiting behind the input filter.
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
