/*
 * Appends timestamped lines to a file that is opened anew on every write, and asks DebugSetting on
 * every isOn call, so a changed setting takes effect at the next entry.
 */
#include "pushservice/DebugLogFile.h"

#include "pushservice/DebugSetting.h"

#include <QDateTime>
#include <QFile>
#include <QLocale>

DebugLogFile::DebugLogFile(QString path)
    : m_path(std::move(path))
{
}

bool DebugLogFile::isOn()
{
    return DebugSetting::isOn();
}

// A log that cannot be written loses the entry: the log is only a help.
void DebugLogFile::write(const QString &text)
{
    QFile file(m_path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Append))
        file.write(entry(QDateTime::currentDateTime(), text));
}

QByteArray DebugLogFile::entry(const QDateTime &when, const QString &text)
{
    const QLocale locale = QLocale::system();
    const QString stamp = locale.toString(when.date(), QLocale::ShortFormat) + QLatin1Char(' ')
        + locale.toString(when.time(), QLocale::LongFormat);
    // For the text "x", the line is the stamp, a blank and "x", followed by CR, CR, LF, then
    // encoded in the local 8-bit encoding.
    return (stamp + QLatin1Char(' ') + text + QStringLiteral("\r\r\n")).toLocal8Bit();
}
