#pragma once

#include <QString>

#include <optional>

// The automatic refresh period of the active users window as the user enters it, in
// whole seconds, and the warning against a period shorter than the longest refresh
// measured in the session.
namespace RefreshInterval {

// The period in milliseconds of an entry of whole seconds; nothing when the entry is
// no whole number, is negative or does not fit a 32-bit count of milliseconds.
std::optional<qint32> milliseconds(const QString &seconds);
// A period from elsewhere (a dashboard file) as an entry could give it: whole seconds
// (a part of one rounds up to a whole one), 0 for manual refresh when not above 0.
qint32 clamped(qint64 milliseconds);
// The seconds to recommend when `seconds` is shorter than the longest refresh (whole
// seconds of `longestMs`), else nothing. An entry of 0 (manual refresh) never warns.
std::optional<qint64> recommendation(qint64 seconds, qint64 longestMs);
QString warning(qint64 recommendedSeconds);
QString invalidEntry();

} // namespace RefreshInterval
