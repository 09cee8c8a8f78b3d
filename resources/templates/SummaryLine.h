#pragma once

#include <QList>
#include <QString>

// One line of a summary shown in a rich text box: a heading (bold, underlined, teal)
// or a line in the box's own style.
struct SummaryLine
{
    QString text;
    bool heading = false;

    friend bool operator==(const SummaryLine &, const SummaryLine &) = default;
};

using SummaryLines = QList<SummaryLine>;
