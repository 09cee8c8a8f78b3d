/*
 * Turns a user's list of window entries into one blank-separated line and back again. format
 * writes the user id, then for each entry its name, four geometry numbers, the fields its kind
 * needs and a focus word. parse skips the user id and reads entries through a Reader until the
 * line ends or an entry fails. An entry's kind is never written; it is derived again from the
 * name, so the name alone decides which fields follow it.
 */
#include "monitor/dashboard/DashboardLine.h"

#include <optional>

namespace DashboardLine {

namespace {

const QString activeUsers = QStringLiteral("ACTUSERS");

// A token in a message: enough to recognise it, never the whole of a long one.
QString shortened(const QString &token)
{
    // A 50-character token, for example, shows as its first 40 characters followed by "...".
    constexpr qsizetype shown = 40;
    return token.size() > shown ? token.left(shown) + QStringLiteral("...") : token;
}

QString quoted(const QString &token)
{
    return u'"' + shortened(token) + u'"';
}
const QString pieChart = QStringLiteral("pieChart");

// Reads a line token by token; the first thing it cannot read is kept as the error and
// every later read gives nothing.
class Reader
{
public:
    Reader(const QString &line, int from) : m_line(line), m_at(from) {}

    QString error;

    // Trailing blanks are skipped, so the blank that format leaves after the last token still
    // counts as the end.
    bool atEnd()
    {
        skipBlanks();
        return m_at >= m_line.size();
    }

    // At the end of the line this returns an empty token, which every caller then rejects.
    QString word()
    {
        skipBlanks();
        const int end = blankOrEnd();
        QString token = m_line.mid(m_at, end - m_at);
        m_at = end;
        return token;
    }

    std::optional<int> number(const char *what)
    {
        const QString token = word();
        bool ok = false;
        const int value = token.toInt(&ok);
        if (!ok)
            return fail(QStringLiteral("the %1 %2 is not a whole number").arg(QLatin1String(what), quoted(token)));
        return value;
    }

    std::optional<QString> bracketed(const char *what)
    {
        // The text between the current position and the opening bracket is not checked; the
        // position moves past the closing bracket, so a caption may hold blanks but not a ']'.
        const int open = m_line.indexOf(u'[', m_at);
        const int close = open < 0 ? -1 : m_line.indexOf(u']', open);
        if (close < 0)
            return fail(QStringLiteral("the %1 in brackets is missing").arg(QLatin1String(what)));
        m_at = close + 1;
        return m_line.mid(open + 1, close - open - 1);
    }

    std::optional<bool> focusWord()
    {
        const QString token = word();
        if (token == QLatin1String("focused"))
            return true;
        if (token == QLatin1String("notFocused"))
            return false;
        return fail(QStringLiteral("%1 is not a focus word").arg(quoted(token)));
    }

private:
    void skipBlanks()
    {
        while (m_at < m_line.size() && m_line.at(m_at) == u' ')
            ++m_at;
    }
    int blankOrEnd() const
    {
        const int blank = m_line.indexOf(u' ', m_at);
        return blank < 0 ? int(m_line.size()) : blank;
    }
    std::nullopt_t fail(const QString &why)
    {
        // Only the first failure's reason is kept, and jumping to the end makes every later word
        // empty, so every later read fails too.
        if (error.isEmpty())
            error = why;
        m_at = int(m_line.size());
        return std::nullopt;
    }

    // This is a reference, so the Reader must not outlive the line it was given.
    const QString &m_line;
    int m_at;
};

Entry::Kind kindOf(const QString &name)
{
    // ACTUSERS must match exactly, while the chart markers only need to appear in the name, and
    // they are tested in this order.
    if (name == activeUsers)
        return Entry::Kind::ActiveUsers;
    if (name.contains(QLatin1String("SYSACT")))
        return Entry::Kind::ColumnChart;
    if (name.contains(QLatin1String("JDESTATS")))
        return Entry::Kind::OneWorldChart;
    return Entry::Kind::Window;
}

std::optional<Entry> readEntry(Reader &reader, const QString &name)
{
    Entry entry;
    entry.name = name;
    entry.kind = kindOf(name);
    // The numbers are read in the order that format writes them: top, left, height, width.
    const auto top = reader.number("top");
    const auto left = reader.number("left");
    const auto height = reader.number("height");
    const auto width = reader.number("width");
    // Checking only the last read is enough: any earlier failure sent the reader to the end, so
    // width would fail too, and all four are set when it succeeds.
    if (!width)
        return std::nullopt;
    // QRect takes left and top first, unlike the order written in the line.
    entry.geometry = QRect(*left, *top, *width, *height);
    if (entry.kind == Entry::Kind::ActiveUsers) {
        const auto filter = reader.number("job selection");
        const auto view = reader.number("data view");
        const auto interval = reader.number("refresh interval");
        if (!interval)
            return std::nullopt;
        entry.jobFilter = *filter;
        entry.dataView = *view;
        entry.interval = *interval;
    }
    if (entry.kind == Entry::Kind::ColumnChart) {
        const auto caption = reader.bracketed("chart caption");
        if (!caption)
            return std::nullopt;
        entry.caption = *caption;
    }
    if (entry.kind == Entry::Kind::ColumnChart || entry.kind == Entry::Kind::OneWorldChart) {
        const auto kind = reader.bracketed("chart kind");
        if (!kind)
            return std::nullopt;
        // Any bracketed text other than pieChart means a bar chart.
        entry.pie = *kind == pieChart;
    }
    const auto focused = reader.focusWord();
    if (!focused)
        return std::nullopt;
    entry.focused = *focused;
    return entry;
}

QString focusWord(bool focused)
{
    return focused ? QStringLiteral("focused ") : QStringLiteral("notFocused ");
}

QString kindWord(bool pie)
{
    return u'[' + (pie ? pieChart : QStringLiteral("barChart")) + QStringLiteral("] ");
}

} // namespace

QString Entry::column() const
{
    // For the name "SYSACTchartCPU", "chart" starts at index 6, and the text after its 5 letters
    // is "CPU".
    const int at = name.indexOf(QLatin1String("chart"));
    return at < 0 ? QString() : name.mid(at + 5);
}

QString format(const QString &user, const QList<Entry> &entries)
{
    QString line = user + u' ';
    for (const Entry &entry : entries) {
        line += entry.name + u' ';
        // For user U1, an ACTUSERS entry at top 10, left 20, height 300 and width 400, with filter
        // 1, view 2, interval 5000 and focus, gives "U1 ACTUSERS 10 20 300 400 1 2 5000 focused ".
        for (int value : {entry.geometry.top(), entry.geometry.left(), entry.geometry.height(), entry.geometry.width()})
            line += QString::number(value) + u' ';
        switch (entry.kind) {
        case Entry::Kind::ActiveUsers:
            for (int value : {entry.jobFilter, entry.dataView, int(entry.interval)})
                line += QString::number(value) + u' ';
            break;
        case Entry::Kind::ColumnChart:
            line += u'[' + entry.caption + u']' + kindWord(entry.pie);
            break;
        case Entry::Kind::OneWorldChart:
            line += kindWord(entry.pie);
            break;
        case Entry::Kind::Window:
            break;
        }
        line += focusWord(entry.focused);
    }
    return line;
}

Parsed parse(const QString &line, const QString &user)
{
    Parsed parsed;
    // Reading starts just after as many characters as the user id has; the id in the line itself
    // is not compared.
    Reader reader(line, int(user.size()));
    while (!reader.atEnd()) {
        const QString name = reader.word();
        const std::optional<Entry> entry = readEntry(reader, name);
        // Reading stops at the first bad entry; the entries before it are kept in parsed.entries.
        if (!entry) {
            parsed.error = QStringLiteral("the entry of window ") + shortened(name) + QStringLiteral(" cannot be read: ")
                           + reader.error;
            break;
        }
        parsed.entries << *entry;
    }
    return parsed;
}

} // namespace DashboardLine
