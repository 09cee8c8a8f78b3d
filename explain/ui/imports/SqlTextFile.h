#pragma once

#include <QString>

class QWidget;

// The SQL text files of the PC: read and written whole, asked for with the file dialogs
// "Open SQL text file" and "Save SQL text file". Failures come back as text for the user.
namespace SqlTextFile {

// The file the user chose, or empty when the dialog was cancelled.
QString askOpen(QWidget *owner);
QString askSave(QWidget *owner, const QString &defaultFileName);

// The file's text (UTF-8, else Latin-1); empty `error` on success. A file too large
// for the SQL window, one that is not text, and a device or pipe are refused.
QString read(const QString &path, QString *error);
bool write(const QString &path, const QString &text, QString *error);

} // namespace SqlTextFile
