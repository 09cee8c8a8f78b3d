#include "explain/ui/imports/SqlTextFile.h"

#include "platform/Dialogs.h"

#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>

namespace SqlTextFile {

namespace {

const QStringList filters = {QStringLiteral("SQL files (*.sql *.SQL)"), QStringLiteral("Text files (*.txt *.TXT)"),
                             QStringLiteral("All files (*)")};

QString ask(QFileDialog &dialog)
{
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setNameFilters(filters);
    if (Dialogs::execModal(&dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().constFirst();
}

} // namespace

QString askOpen(QWidget *owner)
{
    QFileDialog dialog(owner, QStringLiteral("Open SQL text file"));
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    return ask(dialog);
}

QString askSave(QWidget *owner, const QString &defaultFileName)
{
    QFileDialog dialog(owner, QStringLiteral("Save SQL text file"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDefaultSuffix(QStringLiteral("SQL"));
    // Overwriting is asked below, through the suite's boxes.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    dialog.selectFile(defaultFileName);
    const QString path = ask(dialog);
    if (path.isEmpty())
        return path;
    const QFileInfo file(path);
    if (file.exists() && !file.isWritable()) {
        Dialogs::showMessage(QStringLiteral("%1 is read-only.  Choose another file.").arg(path));
        return QString();
    }
    if (file.exists()
        && Dialogs::messageDlg(QStringLiteral("%1 already exists.  Do you want to replace it?").arg(path),
                               Dialogs::Icon::Warning, Dialogs::Yes | Dialogs::No, Dialogs::No)
               != Dialogs::Yes)
        return QString();
    return path;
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
