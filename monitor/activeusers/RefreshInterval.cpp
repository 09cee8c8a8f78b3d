/*
 * Converts refresh periods between entered seconds and 32-bit milliseconds. It also builds the
 * texts for a bad entry and for a period shorter than the longest measured refresh. Both
 * conversions cap at the qint32 maximum divided by 1000, which is 2147483 seconds. That cap keeps
 * the product by 1000 (2147483000) inside a qint32.
 */
#include "monitor/activeusers/RefreshInterval.h"

#include "monitor/activeusers/AttributeValue.h"

#include <algorithm>
#include <limits>

namespace RefreshInterval {

std::optional<qint32> milliseconds(const QString &seconds)
{
    constexpr qint64 most = std::numeric_limits<qint32>::max() / 1000;
    if (!AttributeValue::isNumberIn(seconds.trimmed(), 0, most))
        return std::nullopt;
    // The range check above guarantees that the text parses as a whole number and that the product
    // fits.
    return qint32(seconds.trimmed().toLongLong() * 1000);
}

qint32 clamped(qint64 milliseconds)
{
    constexpr qint64 most = std::numeric_limits<qint32>::max() / 1000;
    if (milliseconds <= 0)
        return 0;
    // Milliseconds are rounded up to whole seconds and then capped. For example, 1500 ms gives
    // 2000, 1 ms gives 1000, and anything past the cap gives 2147483000.
    return qint32(std::min(most, (milliseconds + 999) / 1000) * 1000);
}

std::optional<qint64> recommendation(qint64 seconds, qint64 longestMs)
{
    // The longest refresh is truncated to whole seconds. For example, 14999 ms counts as 14, so an
    // entry of 14 gets no warning.
    const qint64 longest = longestMs / 1000;
    if (seconds == 0 || longest <= seconds)
        return std::nullopt;
    // The recommendation leaves ten seconds between refreshes; for example, a longest refresh of
    // 25 s recommends 35.
    return longest + 10;
}

QString warning(qint64 recommendedSeconds)
{
    return QStringLiteral("You have configured an automatic refresh value that is less than maximum refresh time our "
                          "software has measured in this session.  If you confirm this change you may get into a "
                          "situation where subsequent refreshes are executing too close to each other, preventing "
                          "you from doing any meaningful analysis, including resetting the automatic refresh value "
                          "to something more suitable.  Only way to recover in this case would be to kill the PC "
                          "client via windows Task Manager feature.")
           + QStringLiteral("\r\n\r\n") + QStringLiteral("Recommended value is ") + QString::number(recommendedSeconds)
           + QStringLiteral(" seconds.  This ought to give you 10 seconds in between consecutive refreshes to perform "
                            "some manual action.")
           + QStringLiteral("\r\n\r\n") + QStringLiteral("Proceed with current configuration anyway?");
}

QString invalidEntry()
{
    return QStringLiteral("The refresh interval must be a whole number of seconds from 0 to 2147483.");
}

} // namespace RefreshInterval
