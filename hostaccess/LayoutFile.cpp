/*
 * Reads and writes layout files line by line. read decodes the whole file, splits it into lines
 * and feeds each to a Reader, which keeps the current column so that DESC, WIDTH, VISIBLE, VALUE
 * and REPLACE land on the column the last NAME opened. Multi-line texts round-trip through the
 * continuation key, while one-line values have their breaks folded into blanks on write. write
 * builds every line in memory and replaces the file only once the whole text is written; folder
 * reads the layout folder from the registry.
 */
#include "hostaccess/LayoutFile.h"

#include "hostaccess/TBsResults.h"
#include "platform/FamilyKey.h"
#include "platform/FileText.h"
#include "platform/Registry.h"

#include <QFile>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStringDecoder>

#include <algorithm>

namespace {

const QString continuation = QStringLiteral("+");

// Far beyond any layout: an SQL text the host takes is under 32 000 characters.
constexpr qint64 MaxFileBytes = qint64(8) << 20;
// Lines longer than this are reported as damage rather than read.
constexpr qsizetype MaxLineLength = 65536;

QStringList textLines(const QString &text)
{
    // Accepts CR LF, lone CR and lone LF alike; a text with no break gives one part, so the list
    // is never empty.
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
    return text.split(lineBreak);
}

QString oneLine(const QString &text)
{
    return textLines(text).join(QLatin1Char(' '));
}

// Files are written in UTF-8; older files in the PC's 8-bit character set read as
// Latin-1.
QString decodeFile(const QByteArray &bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8(bytes);
    // Any invalid UTF-8 sequence makes the whole file read as Latin-1, which accepts every byte.
    return utf8.hasError() ? QString::fromLatin1(bytes) : text;
}

void addEntry(QStringList &lines, const QString &key, const QString &text)
{
    lines.append(key + QLatin1Char('=') + oneLine(text));
}

// Example: the text "SELECT *" CR LF "FROM T" becomes "SQL=SELECT *" and "SQL+=FROM T"; reading
// them back joins the parts with LF. An empty text still writes "KEY=".
void addMultiLineEntry(QStringList &lines, const QString &key, const QString &text)
{
    const QStringList parts = textLines(text);
    lines.append(key + QLatin1Char('=') + parts.first());
    for (qsizetype i = 1; i < parts.size(); ++i)
        lines.append(key + continuation + QLatin1Char('=') + parts.at(i));
}

void appendLine(QString &text, const QString &line)
{
    text += QLatin1Char('\n') + line;
}

// A continuation with no statement before it is dropped.
void appendToLast(QStringList &list, const QString &line)
{
    if (!list.isEmpty())
        appendLine(list.last(), line);
}

// Holds the state between the lines of one file: the result set being filled and the column the
// last NAME line opened.
class Reader
{
public:
    Reader(const QString &path, TBsResults &results) : m_path(path), m_results(results) {}

    // Whether any line was an entry or a section of a layout.
    bool readSomething() const { return m_readSomething; }

    // False with `error` set at a damaged line.
    bool readLine(const QString &line, int lineNumber, QString *error)
    {
        // error must not be null, since every failure path writes it; the length and text checks
        // come before any key is parsed.
        if (line.size() > MaxLineLength || !FileText::isText(line)) {
            *error = QStringLiteral("The layout file %1 is damaged: line %2 %3.")
                         .arg(m_path)
                         .arg(lineNumber)
                         .arg(line.size() > MaxLineLength
                                  ? QStringLiteral("is longer than %1 characters").arg(MaxLineLength)
                                  : QStringLiteral("holds characters that are not text"));
            return false;
        }
        // Section headers count as layout content but change nothing: keys are recognised in any
        // section.
        if (line == QLatin1String("[QUERY]") || line == QLatin1String("[COLUMNS]"))
            m_readSomething = true;
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        // Lines without "=" are skipped, as are unknown keys later; keys are compared exactly, so
        // case and surrounding blanks matter.
        if (equals < 0)
            return true;
        const QString key = line.left(equals);
        const QString value = line.mid(equals + 1);
        if (readQueryEntry(key, value)) {
            m_readSomething = true;
            return true;
        }
        if (key == QLatin1String("NAME")) {
            m_readSomething = true;
            auto column = std::make_unique<TBsColumn>();
            column->Name = value;
            m_column = column.get();
            m_results.ColList.push_back(std::move(column));
            return true;
        }
        // Column keys before the first NAME have no column to land on and are ignored.
        if (!m_column)
            return true;
        return readColumnEntry(key, value, lineNumber, error);
    }

private:
    bool readQueryEntry(const QString &key, const QString &value)
    {
        if (key == QLatin1String("TITLE")) {
            m_results.Title = value;
        } else if (key == QLatin1String("SQL")) {
            m_results.SqlStmt = value;
            m_results.SqlPath = true;
        } else if (key == QLatin1String("SQL") + continuation) {
            appendLine(m_results.SqlStmt, value);
        } else if (key == QLatin1String("PRESQL")) {
            m_results.PreSqlList.append(value);
        } else if (key == QLatin1String("PRESQL") + continuation) {
            appendToLast(m_results.PreSqlList, value);
        } else if (key == QLatin1String("POSTSQL")) {
            m_results.PostSqlList.append(value);
        } else if (key == QLatin1String("POSTSQL") + continuation) {
            appendToLast(m_results.PostSqlList, value);
        } else {
            return false;
        }
        return true;
    }

    bool readColumnEntry(const QString &key, const QString &value, int lineNumber, QString *error)
    {
        if (key == QLatin1String("DESC")) {
            m_column->Desc = value;
        } else if (key == QLatin1String("WIDTH")) {
            bool ok = false;
            const int width = value.toInt(&ok);
            if (!ok) {
                *error = QStringLiteral("The layout file %1 is damaged: the width %2 on "
                                        "line %3 is not a whole number.")
                             .arg(m_path, FileText::quoted(value))
                             .arg(lineNumber);
                return false;
            }
            m_column->DspWidth = width;
        } else if (key == QLatin1String("VISIBLE")) {
            // Only the exact text TRUE makes a column visible; "true" or any other value hides it.
            m_column->Visible = value == QLatin1String("TRUE");
        } else if (key == QLatin1String("VALUE")) {
            m_column->ValueList.append(value);
        } else if (key == QLatin1String("REPLACE")) {
            m_column->SubstList.append(value);
            // MaxBytes grows to the longest replacement's length in characters and never shrinks;
            // for example, replacements "YES" and "NO" leave it at least 3.
            m_column->MaxBytes = std::max(m_column->MaxBytes, int(value.size()));
        }
        return true;
    }

    QString m_path;
    TBsResults &m_results;
    TBsColumn *m_column = nullptr;
    bool m_readSomething = false;
};

} // namespace

QString LayoutFile::valueOf(const QString &line)
{
    const qsizetype equals = line.indexOf(QLatin1Char('='));
    // With no "=" the result is a null QString; "A=B=C" gives "B=C".
    return equals < 0 ? QString() : line.mid(equals + 1);
}

bool LayoutFile::read(const QString &path, TBsResults &results, QString *error)
{
    QFile file(path);
    // A missing file leaves the result set as it was and is no error.
    if (!file.exists())
        return true;
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("The layout file %1 could not be read: %2")
                     .arg(path, file.errorString());
        return false;
    }
    // Checked before readAll, so no more than 8 MB (8 << 20 bytes) is read into memory.
    if (file.size() > MaxFileBytes) {
        *error = QStringLiteral("The layout file %1 is damaged: it is larger than %2 MB.")
                     .arg(path)
                     .arg(MaxFileBytes >> 20);
        return false;
    }
    const QString text = decodeFile(file.readAll());
    // Splitting on LF and chopping a trailing CR below reads both CR LF and LF files.
    const QStringList lines = text.split(QLatin1Char('\n'));
    Reader reader(path, results);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QString line = lines.at(i);
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        // Line numbers in messages are 1-based; reading stops at the first damaged line, leaving
        // the earlier entries in results.
        if (!reader.readLine(line, int(i + 1), error))
            return false;
    }
    // Text that is no layout at all (an empty file reads as nothing, as a missing one).
    if (!reader.readSomething() && !text.trimmed().isEmpty()) {
        *error = QStringLiteral("The layout file %1 is damaged: it holds no layout entries.").arg(path);
        return false;
    }
    return true;
}

bool LayoutFile::write(const QString &path, const TBsResults &results, QString *error)
{
    QStringList lines;
    // The query section is written only in SQL mode; otherwise the file holds just the columns.
    if (results.SqlPath) {
        lines.append(QStringLiteral("[QUERY]"));
        addEntry(lines, QStringLiteral("TITLE"), results.Title);
        addMultiLineEntry(lines, QStringLiteral("SQL"), results.SqlStmt);
        for (const QString &statement : results.PreSqlList)
            addMultiLineEntry(lines, QStringLiteral("PRESQL"), statement);
        for (const QString &statement : results.PostSqlList)
            addMultiLineEntry(lines, QStringLiteral("POSTSQL"), statement);
    }
    lines.append(QStringLiteral("[COLUMNS]"));
    for (const auto &column : results.ColList) {
        addEntry(lines, QStringLiteral("NAME"), column->Name);
        addEntry(lines, QStringLiteral("DESC"), column->Desc);
        lines.append(QStringLiteral("WIDTH=") + QString::number(column->DspWidth));
        lines.append(column->Visible ? QStringLiteral("VISIBLE=TRUE")
                                     : QStringLiteral("VISIBLE=FALSE"));
        // Pairs as read: a value without its text is written without one, not mapped
        // to an empty text.
        const qsizetype mappings = std::max(column->ValueList.size(), column->SubstList.size());
        // Example: three values and two replacements give VALUE, REPLACE, VALUE, REPLACE, VALUE.
        for (qsizetype i = 0; i < mappings; ++i) {
            if (i < column->ValueList.size())
                addEntry(lines, QStringLiteral("VALUE"), column->ValueList.at(i));
            if (i < column->SubstList.size())
                addEntry(lines, QStringLiteral("REPLACE"), column->SubstList.at(i));
        }
    }

    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly)) {
        // Every line, the last one too, ends in CR LF, and the text is written as UTF-8, which
        // decodeFile tries first.
        file.write((lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8());
        // commit replaces the target only now; on any failure the old file stays and errorString
        // explains why.
        if (file.commit())
            return true;
    }
    *error = QStringLiteral("The layout file %1 could not be written: %2")
                 .arg(path, file.errorString());
    return false;
}

QString LayoutFile::folder()
{
    Registry registry(Registry::Root::LocalMachine);
    registry.openKey(FamilyKey::path(), true);
    return registry.readString(QStringLiteral("DLOPATH"));
}
