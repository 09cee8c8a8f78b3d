/*
 * Reads and writes the SQL window's PC text files whole. read refuses, in this order: a path that
 * exists but is not a regular file, a file that cannot be opened, a file over MaxBytes (by its
 * size or by what was actually read), a read error, and bytes that fail isText. It then decodes
 * the bytes as UTF-8 and falls back to Latin-1 when they are not valid UTF-8. write goes through
 * QSaveFile, so the target is replaced only when commit succeeds. Both functions put a message for
 * the user in `error` on failure and clear it on success.
 */
#include "explain/ui/imports/SqlTextFile.h"

#include "platform/PcFileDialog.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>

#include <cstring>

namespace SqlTextFile {

namespace {

// The most the SQL window holds: beyond it the pane is slow to show and edit the text.
constexpr qint64 MaxBytes = 4 * 1024 * 1024;

QString megabytes(qint64 bytes)
{
    // One decimal place in binary megabytes: 4194304 bytes give "4.0" and 1572864 give "1.5".
    return QString::number(double(bytes) / (1024 * 1024), 'f', 1);
}

QString tooLarge(const QString &path, qint64 bytes)
{
    return QStringLiteral("%1 is too large for the SQL window: it holds %2 MB, the window at most %3 MB.")
        .arg(path, megabytes(bytes), megabytes(MaxBytes));
}

// Text has no NUL byte and few control characters besides tabs, line and page breaks.
bool isText(const QByteArray &bytes)
{
    qsizetype controls = 0;
    for (const char byte : bytes) {
        if (byte == '\0')
            return false;
        // Bytes below 0x20 other than tab, LF, VT, FF and CR count as control characters. The
        // uchar cast keeps bytes of 0x80 and up out of the count where char is signed. NUL has
        // already returned false above, which matters because strchr would find it as the
        // terminator of its string.
        if (uchar(byte) < 0x20 && !std::strchr("\t\n\v\f\r", byte))
            ++controls;
    }
    // At most one control byte per 100 bytes. A 250-byte file passes with 2 controls (200 <= 250)
    // and fails with 3 (300 > 250). An empty array passes, since 0 <= 0.
    return controls * 100 <= bytes.size();
}

QStringList filters()
{
    return {QStringLiteral("SQL files (*.sql *.SQL)"), QStringLiteral("Text files (*.txt *.TXT)"),
            QStringLiteral("All files (*)")};
}

} // namespace

QString askOpen(QWidget *owner)
{
    return PcFileDialog::askOpen(owner, {QStringLiteral("Open SQL text file"), filters(), QString()});
}

QString askSave(QWidget *owner, const QString &defaultFileName)
{
    return PcFileDialog::askSave(owner, {QStringLiteral("Save SQL text file"), filters(), QStringLiteral("SQL")},
                                 defaultFileName);
}

QString read(const QString &path, QString *error)
{
    QFile file(path);
    // Stores the reason and returns an empty text, so each check below refuses in one statement.
    const auto fail = [&](const QString &reason) {
        *error = reason;
        return QString();
    };
    // A pipe may never open and a device never end.
    if (const QFileInfo info(path); info.exists() && !info.isFile())
        return fail(QStringLiteral("Cannot read %1: it is not a file.").arg(path));
    // A path that does not exist passes the check above and ends here, with the open error as the
    // reason.
    if (!file.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("Cannot read %1: %2").arg(path, file.errorString()));
    if (file.size() > MaxBytes)
        return fail(tooLarge(path, file.size()));
    // The file may have grown since its size was read.
    const QByteArray bytes = file.read(MaxBytes + 1);
    if (file.error() != QFileDevice::NoError)
        return fail(QStringLiteral("Cannot read %1: %2").arg(path, file.errorString()));
    // Reading at most one byte past the limit is enough to tell a file that grew beyond it since
    // the size check.
    if (bytes.size() > MaxBytes)
        return fail(tooLarge(path, file.size()));
    if (!isText(bytes))
        return fail(QStringLiteral("%1 is not a text file.  The SQL window opens text files only.").arg(path));
    error->clear();
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8(bytes);
    // Latin-1 maps every byte to one character, so the fallback cannot fail.
    return utf8.hasError() ? QString::fromLatin1(bytes) : text;
}

bool write(const QString &path, const QString &text, QString *error)
{
    QSaveFile file(path);
    // The chain stops at the first failing step. Without a successful commit, QSaveFile leaves any
    // existing file at `path` as it was.
    if (!file.open(QIODevice::WriteOnly) || file.write(text.toUtf8()) < 0 || !file.commit()) {
        *error = QStringLiteral("Cannot save %1: %2").arg(path, file.errorString());
        return false;
    }
    error->clear();
    return true;
}

} // namespace SqlTextFile
