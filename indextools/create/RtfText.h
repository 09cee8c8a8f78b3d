#pragma once

#include <QByteArray>
#include <QString>

class QTextDocument;
class QTextEdit;

// Reads the rich-text files the tools ship beside their layouts (RTF): paragraphs,
// line breaks, tabs, bold, italic, underline, font sizes and escaped characters.
// Everything else of the format (font and colour tables, document information,
// pictures, optional destinations) is skipped.
class RtfText
{
public:
    // Replaces the document's content with the text of `rtf`. False, with the
    // document left empty, when the bytes are no RTF.
    static bool read(const QByteArray &rtf, QTextDocument &document);
    // Shows the introduction file at `path` in `edit`, opened on its start: rich
    // text where it is RTF, else as it stands. A missing file leaves `edit` empty.
    static void load(const QString &path, QTextEdit &edit);
};
