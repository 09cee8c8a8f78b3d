/*
 * Reads the dashboard file into a list sorted without letter case, finds, replaces or removes one
 * user's line by its first blank-separated token, and writes the list back through QSaveFile. load
 * must run before lineOf or setLineOf, which see only the list in memory, and save writes exactly
 * that list, one Latin-1 line per entry.
 */
#include "monitor/dashboard/DashboardFile.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

#include <algorithm>

namespace {

// Far beyond what users' windows make: a line of many windows is a few thousand characters.
constexpr qint64 MaxFileBytes = qint64(16) << 20;
constexpr int MaxLineLength = 65536;

// The user id is the text before the first blank; a line with no blank is all user id.
QString userOf(const QString &line)
{
    return line.section(u' ', 0, 0);
}

bool lessWithoutCase(const QString &a, const QString &b)
{
    return QString::compare(a, b, Qt::CaseInsensitive) < 0;
}

} // namespace

QString DashboardFile::pathIn(const QString &folder)
{
    return QDir(folder).filePath(QStringLiteral("DASHBOARD.DLO"));
}

DashboardFile::DashboardFile(QString path) : m_path(std::move(path)) {}

bool DashboardFile::load()
{
    m_lines.clear();
    m_error.clear();
    QFile file(m_path);
    if (!file.exists())
        return true;
    if (!file.open(QIODevice::ReadOnly)) {
        m_error = file.errorString();
        return false;
    }
    if (file.size() > MaxFileBytes) {
        m_error = QStringLiteral("it is larger than %1 MB").arg(MaxFileBytes >> 20);
        return false;
    }
    for (int number = 1; !file.atEnd(); ++number) {
        // Reading a few bytes past the limit lets an overlong line either exceed MaxLineLength
        // once its ending is removed or come back without its newline before the end of the file;
        // both fail the load.
        const QByteArray read = file.readLine(MaxLineLength + 3);
        // Latin-1 maps each byte to one character, so the length checked is the byte count less
        // the removed carriage return and newline.
        const QString line = QString::fromLatin1(read).remove(u'\r').remove(u'\n');
        if (line.size() > MaxLineLength || !(read.endsWith('\n') || file.atEnd())) {
            // The whole file is rejected rather than the one line, so no later save can write back
            // a partial list.
            m_lines.clear();
            m_error = QStringLiteral("line %1 is longer than %2 characters").arg(number).arg(MaxLineLength);
            return false;
        }
        if (!line.isEmpty())
            addLine(line);
    }
    return true;
}

// A sorted list that ignores duplicates, compared without letter case.
void DashboardFile::addLine(const QString &line)
{
    // lower_bound needs the list kept sorted by this same comparator; a line equal to one already
    // held, ignoring case, is dropped, so the first one read is kept.
    const auto at = std::lower_bound(m_lines.begin(), m_lines.end(), line, lessWithoutCase);
    if (at != m_lines.end() && QString::compare(*at, line, Qt::CaseInsensitive) == 0)
        return;
    m_lines.insert(at, line);
}

int DashboardFile::indexOf(const QString &user) const
{
    for (int i = 0; i < m_lines.size(); ++i) {
        // The user id is matched exactly, with letter case.
        if (userOf(m_lines.at(i)) == user)
            return i;
    }
    return -1;
}

QString DashboardFile::lineOf(const QString &user) const
{
    const int index = indexOf(user);
    return index < 0 ? QString() : m_lines.at(index);
}

void DashboardFile::setLineOf(const QString &user, const QString &line)
{
    if (const int index = indexOf(user); index >= 0)
        m_lines.removeAt(index);
    if (!line.isEmpty())
        addLine(line);
}

bool DashboardFile::save()
{
    m_error.clear();
    QSaveFile file(m_path);
    // Text mode writes the platform's line ending for each newline.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text)) {
        m_error = file.errorString();
        return false;
    }
    for (const QString &line : std::as_const(m_lines))
        file.write(line.toLatin1() + '\n');
    // commit replaces the old file only after every write has succeeded.
    if (!file.commit()) {
        m_error = file.errorString();
        return false;
    }
    return true;
}
