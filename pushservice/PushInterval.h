#pragma once

#include <QString>

#include <functional>

// The push interval in seconds, kept per host system as INTERVAL under the system's
// key, for the system named by LASTSYSTEM (GetPushInterval).
class PushInterval
{
public:
    // Shows the interval dialog on `interval`; true when closed with OK, having
    // stored the chosen value into it.
    using Dialog = std::function<bool(int &interval)>;
    // Tells why there is no interval (a box, or an event in the service).
    using Report = std::function<void(const QString &text)>;

    static constexpr int Default = 15;
    // What the interactive configuration returns when no system is configured.
    static constexpr int NoSystem = -1;
    // What it returns when the store refused the interval chosen.
    static constexpr int NotSaved = -2;

    // Without a dialog (the service): the stored interval, 15 written when none is
    // stored. With one (the interactive configuration): the dialog is shown on the
    // stored interval, or on 15 when none is stored, and the result written; NoSystem
    // when no system is configured, NotSaved (told through `report`) when the result
    // could not be written.
    static int get(const Dialog &dialog, const Report &report);
};
