/*
 * Runs file dialogs for opening and saving files on the PC. askOpen and askSave each set up a Qt
 * dialog for their mode and hand it to ask, which forces the non-native dialog, applies the kind's
 * filters, runs it modally through Dialogs and returns the first selected file or an empty string.
 * askSave then refuses a read-only existing file and asks before replacing one, returning empty on
 * refusal.
 */
#include "platform/PcFileDialog.h"

#include "platform/Dialogs.h"

#include <QFileDialog>
#include <QFileInfo>

namespace PcFileDialog {

namespace {

QString ask(QFileDialog &dialog, const Kind &kind)
{
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setNameFilters(kind.filters);
    // Cancelling, or accepting with no selection, both give an empty path.
    if (Dialogs::execModal(&dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().constFirst();
}

} // namespace

QString askOpen(QWidget *owner, const Kind &kind)
{
    QFileDialog dialog(owner, kind.title);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    return ask(dialog, kind);
}

QString askSave(QWidget *owner, const Kind &kind, const QString &defaultFileName)
{
    QFileDialog dialog(owner, kind.title);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDefaultSuffix(kind.defaultSuffix);
    // Overwriting is asked below, through the suite's boxes.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    dialog.selectFile(defaultFileName);
    const QString path = ask(dialog, kind);
    if (path.isEmpty())
        return path;
    const QFileInfo file(path);
    // A read-only file is refused outright, before any replace question is asked.
    if (file.exists() && !file.isWritable()) {
        Dialogs::showMessage(QStringLiteral("%1 is read-only.  Choose another file.").arg(path));
        return QString();
    }
    // The question defaults to No, so a plain Enter keeps the existing file.
    if (file.exists()
        && Dialogs::messageDlg(QStringLiteral("%1 already exists.  Do you want to replace it?").arg(path),
                               Dialogs::Icon::Warning, Dialogs::Yes | Dialogs::No, Dialogs::No)
               != Dialogs::Yes)
        return QString();
    return path;
}

} // namespace PcFileDialog
