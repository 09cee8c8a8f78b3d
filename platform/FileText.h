#pragma once

#include <QString>

// What the readers of the user's own files (layouts, report definitions) say of a line.
namespace FileText {

// A text quoted in a message: enough to recognise it, never the whole of a long one.
QString quoted(const QString &text);
// False when the line holds a control character other than a tab: bytes that are no
// text, not a line of a file the user wrote.
bool isText(const QString &line);

} // namespace FileText
