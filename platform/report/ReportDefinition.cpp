/*
 * Reads a report definition from text made of "key: value" lines into a ReportDefinition, and
 * checks that it is complete. parse splits the text into lines and skips blank lines and lines
 * starting with '#'. It hands the value after the first colon to the reader that readers() holds
 * for the lower-cased key; each reader fills in or adds to the definition being read and returns
 * an empty string or a reason. The first failing line stops the parse. After all lines,
 * checkComplete asks for a title, SQL, a column and, where the SQL names {table}, a table. load
 * limits the file's size, decodes it as UTF-8 and passes it to parse.
 */
#include "platform/report/ReportDefinition.h"

#include "platform/FileText.h"

#include <QFile>
#include <QHash>

#include <functional>

namespace {

using Definition = ReportDefinition;

// A failed line: its reason.
using LineReader = std::function<QString(Definition &, const QString &value)>;

// Bounds of the numbers a definition holds: a column at most a line of a landscape page
// wide, no more decimals than a double carries, no more detail rows than a report can page.
constexpr int MaxWidth = 250;
constexpr int MaxDecimals = 15;
constexpr int MaxLimit = 1000000;
// Far beyond any report: a definition is a few dozen short lines. A file past them is
// refused before it is read, a line before it is parsed.
constexpr qint64 MaxFileBytes = qint64(1) << 20;
// Counted in UTF-16 code units of the trimmed line, as QString::size counts them.
constexpr qsizetype MaxLineLength = 65536;

// Takes the whole value as a decimal int and accepts it only from minimum to maximum, both ends
// included. On failure *number keeps its old value. For example, a width of "0" (minimum 1) fails
// with a reason naming the value and the range 1 to 250.
QString readNumber(const QString &value, int minimum, int maximum, int *number)
{
    bool ok = false;
    const int read = value.toInt(&ok);
    if (!ok || read < minimum || read > maximum)
        return QStringLiteral("%1 is not a number from %2 to %3").arg(FileText::quoted(value)).arg(minimum).arg(maximum);
    *number = read;
    return QString();
}

// Names are matched after lower-casing, so "Right" and "RIGHT" both give Align::Right; the table
// is built on the first call.
QString readAlign(const QString &text, Definition::Align *align)
{
    static const QHash<QString, Definition::Align> names = {
        {"left", Definition::Align::Left},
        {"right", Definition::Align::Right},
        {"center", Definition::Align::Center}};
    const auto found = names.constFind(text.toLower());
    if (found == names.constEnd())
        return QStringLiteral("unknown alignment %1").arg(FileText::quoted(text));
    *align = *found;
    return QString();
}

// Maps a format to decimals: "text" gives -1, "integer" gives 0, and "decimal:N" gives N within 0
// to MaxDecimals. For example, "Decimal:2" is lowered, and mid(8) leaves "2".
QString readFormat(const QString &text, int *decimals)
{
    const QString format = text.toLower();
    if (format == QLatin1String("text")) {
        *decimals = -1;
        return QString();
    }
    if (format == QLatin1String("integer")) {
        *decimals = 0;
        return QString();
    }
    if (format.startsWith(QLatin1String("decimal:")))
        return readNumber(format.mid(8), 0, MaxDecimals, decimals);
    return QStringLiteral("unknown format %1").arg(FileText::quoted(text));
}

// As with alignments, matching is case-insensitive, and "avg" is the only spelling of Average.
QString readTotal(const QString &text, Definition::Total *total)
{
    static const QHash<QString, Definition::Total> names = {
        {"none", Definition::Total::None}, {"sum", Definition::Total::Sum},
        {"count", Definition::Total::Count}, {"min", Definition::Total::Min},
        {"max", Definition::Total::Max}, {"avg", Definition::Total::Average}};
    const auto found = names.constFind(text.toLower());
    if (found == names.constEnd())
        return QStringLiteral("unknown total %1").arg(FileText::quoted(text));
    *total = *found;
    return QString();
}

// An empty value still splits into one empty part, so callers may take first() without checking
// the size.
QStringList fields(const QString &value)
{
    QStringList parts = value.split(u'|');
    for (QString &part : parts)
        part = part.trimmed();
    return parts;
}

// Reads "name | heading | width | alignment [| format [| total]]". For example, "amount | Amount |
// 12 | right | decimal:2 | sum" gives width 12, right alignment, two decimals and a sum. The colon
// inside "decimal:2" is harmless because parse cuts the line only at its first colon.
QString readColumn(Definition &definition, const QString &value)
{
    const QStringList parts = fields(value);
    if (parts.size() < 4 || parts.size() > 6 || parts.first().isEmpty())
        return QStringLiteral("a column needs name | heading | width | alignment "
                              "[| format [| total]]");
    Definition::Column column;
    column.name = parts.at(0);
    column.heading = parts.at(1);
    // Each check runs only while no earlier one has failed, so the reason is the first bad
    // field's. The column is appended only when every field passes; a missing format or total
    // keeps its default (text, no total).
    QString error = readNumber(parts.at(2), 1, MaxWidth, &column.width);
    if (error.isEmpty())
        error = readAlign(parts.at(3), &column.align);
    if (error.isEmpty() && parts.size() > 4)
        error = readFormat(parts.at(4), &column.decimals);
    if (error.isEmpty() && parts.size() > 5)
        error = readTotal(parts.at(5), &column.total);
    if (error.isEmpty())
        definition.columns.append(column);
    return error;
}

// Keys are comma-separated and are added after those of earlier sort lines; "amount desc, name"
// gives amount descending, then name ascending.
QString readSort(Definition &definition, const QString &value)
{
    for (const QString &key : value.split(u',')) {
        // simplified() collapses runs of blanks, so "amount   DESC" splits into exactly two words.
        const QStringList words = key.simplified().split(u' ');
        const bool descending = words.size() == 2 && words.at(1).toLower() == QLatin1String("desc");
        const bool ascending = words.size() == 2 && words.at(1).toLower() == QLatin1String("asc");
        // Rejects an empty key (as a trailing comma leaves), more than two words, or a second word
        // other than asc or desc. Keys added before the failure stay only in the definition that
        // parse then throws away.
        if (words.first().isEmpty() || words.size() > 2 || (words.size() == 2 && !descending && !ascending))
            return QStringLiteral("a sort key is a column, then asc or desc");
        definition.sort.append({words.first(), descending});
    }
    return QString();
}

// A later group line replaces an earlier one.
QString readGroup(Definition &definition, const QString &value)
{
    const QStringList parts = fields(value);
    if (parts.size() > 2 || parts.first().isEmpty())
        return QStringLiteral("a group needs column [| heading]");
    definition.groupColumn = parts.first();
    // Without a heading, the group's value alone is shown, since "{value}" is replaced by it when
    // the lines are built.
    definition.groupHeading = parts.size() > 1 ? parts.at(1) : QStringLiteral("{value}");
    return QString();
}

// Case-insensitive; when no line sets it, the definition keeps its default of landscape.
QString readOrientation(Definition &definition, const QString &value)
{
    const QString text = value.toLower();
    if (text != QLatin1String("landscape") && text != QLatin1String("portrait"))
        return QStringLiteral("orientation is landscape or portrait");
    definition.landscape = text == QLatin1String("landscape");
    return QString();
}

// Built once, keyed by lower-case entry name. title and table replace earlier values, while sql,
// sort and column add to them, so a long statement may be spread over several sql lines.
const QHash<QString, LineReader> &readers()
{
    static const QHash<QString, LineReader> table = {
        {"title", [](Definition &d, const QString &v) { d.title = v; return QString(); }},
        {"table", [](Definition &d, const QString &v) { d.table = v; return QString(); }},
        {"sql",
         [](Definition &d, const QString &v) {
             // "sql: SELECT a" followed by "sql: FROM t" gives "SELECT a FROM t"; the space keeps
             // the last word of one line apart from the first of the next.
             d.sql += (d.sql.isEmpty() ? QString() : QStringLiteral(" ")) + v;
             return QString();
         }},
        {"orientation", readOrientation},
        {"sort", readSort},
        {"limit", [](Definition &d, const QString &v) { return readNumber(v, 0, MaxLimit, &d.limit); }},
        {"group", readGroup},
        {"column", readColumn},
    };
    return table;
}

// Checked only after every line, since entries may come in any order; its reasons start in lower
// case, and parse capitalises them.
QString checkComplete(const Definition &definition)
{
    if (definition.title.isEmpty())
        return QStringLiteral("the definition has no title");
    if (definition.sql.isEmpty())
        return QStringLiteral("the definition has no sql");
    if (definition.columns.isEmpty())
        return QStringLiteral("the definition has no column");
    if (definition.sql.contains(QLatin1String("{table}")) && definition.table.isEmpty())
        return QStringLiteral("the sql names {table} but the definition has no table");
    return QString();
}

} // namespace

QString ReportDefinition::statement() const
{
    // Works on a copy, so sql stays as written; every occurrence of {table} is replaced.
    return QString(sql).replace(QLatin1String("{table}"), table);
}

// False for a definition with no columns.
bool ReportDefinition::hasTotals() const
{
    for (const Column &column : columns) {
        if (column.total != Total::None)
            return true;
    }
    return false;
}

// Writes *definition only at the end, so a failed parse leaves it as it was.
bool ReportDefinition::parse(const QString &text, ReportDefinition *definition, QString *error)
{
    ReportDefinition read;
    // Splitting on '\n' alone leaves the '\r' of Windows line ends, which trimmed() then removes.
    const QStringList lines = text.split(u'\n');
    for (int i = 0; i < lines.size(); ++i) {
        const QString line = lines.at(i).trimmed();
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        // Only the first colon separates key from value, so a value may hold colons of its own.
        const qsizetype colon = line.indexOf(u':');
        const auto reader = readers().constFind(line.left(colon).trimmed().toLower());
        // Reasons are tried in order: length, then characters, then entry, then the entry's
        // reader. A line with no colon counts as unknown even when it is a key name, because
        // left(-1) gives the whole line; "title" alone is reported as an unknown entry.
        const QString reason = line.size() > MaxLineLength
                                   ? QStringLiteral("the line is longer than %1 characters").arg(MaxLineLength)
                               : !FileText::isText(line) ? QStringLiteral("the line holds characters that are not text")
                               : colon < 0 || reader == readers().constEnd()
                                   ? QStringLiteral("unknown entry %1").arg(FileText::quoted(line.left(colon)))
                                   : (*reader)(read, line.mid(colon + 1).trimmed());
        // i + 1 makes the number 1-based, and blank and comment lines are counted too, so it
        // matches the file.
        if (!reason.isEmpty()) {
            *error = QStringLiteral("Line %1: %2.").arg(i + 1).arg(reason);
            return false;
        }
    }
    const QString incomplete = checkComplete(read);
    if (!incomplete.isEmpty()) {
        *error = incomplete.at(0).toUpper() + incomplete.mid(1) + u'.';
        return false;
    }
    *definition = read;
    return true;
}

// Each failure is one message naming the path; *definition changes only when parse succeeds.
bool ReportDefinition::load(const QString &path, ReportDefinition *definition, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("The report file %1 cannot be read: %2.").arg(path, file.errorString());
        return false;
    }
    // Refuses the file by its size before reading any of it; MaxFileBytes >> 20 gives the limit as
    // 1 MB.
    if (file.size() > MaxFileBytes) {
        *error = QStringLiteral("The report file %1 is not a valid report definition: it is larger than %2 MB.")
                     .arg(path)
                     .arg(MaxFileBytes >> 20);
        return false;
    }
    QString reason;
    // The parse reason already ends with a full stop and follows the file's own sentence.
    if (!parse(QString::fromUtf8(file.readAll()), definition, &reason)) {
        *error = QStringLiteral("The report file %1 is not a valid report definition. %2")
                     .arg(path, reason);
        return false;
    }
    return true;
}
