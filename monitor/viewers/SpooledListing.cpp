#include "monitor/viewers/SpooledListing.h"

#include <array>
#include <utility>

namespace {

// Columns are 1-based positions in the spooled line.
QString columns(const QString &record, int first, int last)
{
    return record.mid(first - 1, last - first + 1);
}

} // namespace

QStringList SpooledListing::read(const QString &record, int shownLines)
{
    if (columns(record, 31, 39) == QStringLiteral("* * * * *"))
        return {};
    if (m_skip >= 1) {
        --m_skip;
        return {};
    }
    // The first page header takes itself and the 2 lines under it, every later one
    // itself and 3 lines.
    if (columns(record, 10, 14) == QStringLiteral("SS1 V")) {
        m_skip = m_pendingSkip;
        m_pendingSkip = 3;
        return {};
    }
    QStringList lines;
    const QChar spacing = record.size() >= 4 ? record.at(3) : QChar(u' ');
    // A spacing column that is neither blank nor a digit counts as single spacing.
    const int digit = spacing.isDigit() ? spacing.digitValue() : 1;
    if (shownLines > 0) {
        for (int blank = 1; blank < digit; ++blank)
            lines << QString();
    }
    lines << columns(record, 5, 136);
    return lines;
}

int SpooledListing::progress(int shownLines, int bar)
{
    static constexpr std::array<std::pair<int, int>, 7> steps = {{
        {20001, 99}, {10001, 95}, {1001, 90}, {801, 85}, {401, 80}, {101, 70}, {61, 60},
    }};
    for (const auto &[lines, value] : steps) {
        if (shownLines >= lines)
            return value;
    }
    return shownLines > bar ? shownLines : bar;
}
