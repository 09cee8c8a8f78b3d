#pragma once

#include <QString>
#include <QStringList>

class QWidget;

// The file dialogs of files on the PC (SQL texts, saved plans, exported reports): the
// one for opening asks for an existing file, the one for saving adds the kind's suffix
// where the user typed no extension, refuses read-only files and asks before it
// replaces one. Empty when the user cancelled or declined.
namespace PcFileDialog {

struct Kind
{
    QString title;
    QStringList filters;
    QString defaultSuffix; // added where the user typed no extension
};

QString askOpen(QWidget *owner, const Kind &kind);
QString askSave(QWidget *owner, const Kind &kind, const QString &defaultFileName);

} // namespace PcFileDialog
