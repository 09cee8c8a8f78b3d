#include "explain/ui/imports/SqlTextFile.h"

#include "explain/ui/imports/PcFileDialog.h"

#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>

namespace SqlTextFile {

namespace {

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
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("Cannot read %1: %2").arg(path, file.errorString());
        return QString();
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        *error = QStringLiteral("Cannot read %1: %2").arg(path, file.errorString());
        return QString();
    }
    error->clear();
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8(bytes);
    return utf8.hasError() ? QString::fromLatin1(bytes) : text;
}

bool write(const QString &path, const QString &text, QString *error)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(text.toUtf8()) < 0 || !file.commit()) {
        *error = QStringLiteral("Cannot save %1: %2").arg(path, file.errorString());
        return false;
    }
    error->clear();
    return true;
}

} // namespace SqlTextFile
