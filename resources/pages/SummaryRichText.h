#pragma once

#include "resources/templates/SummaryLine.h"

class QTextEdit;

// Writes summary lines into a rich text box: headings bold and underlined in teal, the
// other lines in the box's own style.
namespace SummaryRichText {

void render(QTextEdit *box, const SummaryLines &lines);

} // namespace SummaryRichText
