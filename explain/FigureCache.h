#pragma once

#include "explain/PlanFigures.h"

#include <QString>

#include <array>
#include <optional>

class TextPool;

// The figures of one build, worked out once for each monitor text: the monitor repeats
// the same times and counts on row after row, and reading and writing a figure costs
// far more than finding it again. Remembered in a fixed number of slots chosen by the
// texts' hash; a figure whose slot holds another is simply worked out anew.
class FigureCache
{
public:
    FigureCache(QChar separator, TextPool &texts);

    // As PlanFigures::time and PlanFigures::percentRows, with the build's separator.
    const std::optional<PlanFigures::Time> &time(const QString &text, bool pointFallback);
    const QString &percentRows(const QString &numberRecords, const QString &recordsSelected);

private:
    static constexpr size_t slotCount = 64;

    struct TimeSlot
    {
        bool filled = false;
        bool pointFallback = false;
        QString text;
        std::optional<PlanFigures::Time> time;
    };
    struct PercentSlot
    {
        bool filled = false;
        QString numberRecords;
        QString recordsSelected;
        QString percent;
    };

    const QChar m_separator;
    TextPool &m_texts;
    std::array<TimeSlot, slotCount> m_times;
    std::array<PercentSlot, slotCount> m_percents;
};
