/*
 * Writes a plan as lines ended by carriage return and line feed, the statement first and then each
 * message, and reads it back. read turns away anything that is not a regular file, cannot be
 * opened or is larger than maxFileSize, then hands the bytes to parse. parse turns away bytes
 * holding a nul, decodes them and splits them into lines. write goes through QSaveFile, so the
 * target is replaced only when commit succeeds.
 */
#include "explain/input/SqpFile.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>

namespace {
// Each entry is one line of the file: a line break inside one would split it.
QString oneLine(QString text)
{
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return text;
}

// UTF-8, or the one-byte character set of files saved on Windows when it is not.
QString decode(const QByteArray &bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8.decode(bytes);
    // One invalid UTF-8 sequence anywhere makes the whole file be read as Latin-1, never a mix of
    // the two.
    return utf8.hasError() ? QString::fromLatin1(bytes) : text;
}
} // namespace

QString SqpFile::write(const QString &path, const SavedPlan &plan)
{
    // Every entry ends with a break, the last one too: "SELECT 1" with the message "A" is written
    // as "SELECT 1\r\nA\r\n".
    QByteArray bytes = oneLine(plan.LastSql).toUtf8() + "\r\n";
    for (const QString &message : plan.MsgList)
        bytes += oneLine(message).toUtf8() + "\r\n";
    QSaveFile file(path);
    // Without a successful commit the existing file is left as it was, so a failed open or a short
    // write loses nothing.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        return QStringLiteral("The SQL plan could not be saved to %1: %2").arg(path, file.errorString());
    return {};
}

std::optional<SavedPlan> SqpFile::read(const QString &path, QString *error)
{
    // A pipe may never open and a device never end.
    if (const QFileInfo info(path); info.exists() && !info.isFile()) {
        *error = QStringLiteral("The file %1 is not a saved SQL plan.").arg(path);
        return std::nullopt;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("The SQL plan %1 could not be read: %2").arg(path, file.errorString());
        return std::nullopt;
    }
    if (file.size() > maxFileSize) {
        *error = QStringLiteral("The file %1 is not a saved SQL plan: it is too large.").arg(path);
        return std::nullopt;
    }
    // One byte past the limit is asked for, so that a file that grew after the size check is
    // caught by the test below.
    const QByteArray bytes = file.read(maxFileSize + 1);
    if (file.error() != QFileDevice::NoError || bytes.size() > maxFileSize) {
        *error = QStringLiteral("The SQL plan %1 could not be read: %2").arg(path, file.errorString());
        return std::nullopt;
    }
    return parse(bytes, path, error);
}

std::optional<SavedPlan> SqpFile::parse(const QByteArray &bytes, const QString &path,
                                        QString *error)
{
    if (bytes.contains('\0')) {
        *error = QStringLiteral("The file %1 is not a saved SQL plan.").arg(path);
        return std::nullopt;
    }
    QString text = decode(bytes);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QStringList lines = text.split(QLatin1Char('\n'));
    // "S\r\nA\r\n" splits into S, A and an empty line and ends as S and A; an empty file gives one
    // empty line, which stays as an empty statement, so takeFirst always has a line.
    if (lines.size() > 1 && lines.last().isEmpty())
        lines.removeLast(); // the break that ends the last line
    SavedPlan plan;
    plan.LastSql = lines.takeFirst();
    plan.MsgList = lines;
    return plan;
}
