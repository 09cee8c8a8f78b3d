#pragma once

#include <QByteArray>

class QTextDocument;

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
};
