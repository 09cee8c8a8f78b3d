/*
 * Replaces a text box's contents with summary lines, one paragraph per line, each heading line in
 * a bold, underlined teal character format and every other line in the default format.
 */
#include "resources/pages/SummaryRichText.h"

#include <QTextCursor>
#include <QTextEdit>

void SummaryRichText::render(QTextEdit *box, const SummaryLines &lines)
{
    box->clear();
    QTextCursor cursor(box->document());
    QTextCharFormat heading;
    heading.setFontWeight(QFont::Bold);
    heading.setFontUnderline(true);
    heading.setForeground(QColor(0, 128, 128));
    for (qsizetype i = 0; i < lines.size(); ++i) {
        // A new block comes before every line but the first, so there is no empty paragraph at
        // either end; an empty list leaves the box empty.
        if (i > 0)
            cursor.insertBlock();
        cursor.insertText(lines.at(i).text, lines.at(i).heading ? heading : QTextCharFormat());
    }
}
