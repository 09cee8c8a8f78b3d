#pragma once

#include "explain/input/PlanFigures.h"
#include "explain/memory/PlanText.h"

#include <QStringView>

#include <array>
#include <optional>

class TextPool;

// The figures of one build, worked out once for each monitor text: the monitor repeats
// the same times and counts on row after row, and reading and writing a figure costs
// far more than finding it again. Remembered in a fixed number of slots chosen by the
// texts' hash; a figure whose slot holds another is simply worked out anew. The figures
// are kept as the steps keep them, shared through the build's texts.
class FigureCache
{
public:
    struct Time
    {
        PlanText Minutes;
        PlanText Seconds;
    };

    FigureCache(QChar separator, TextPool &texts);

    // As PlanFigures::time and PlanFigures::percentRows, with the build's separator.
    const std::optional<Time> &time(QStringView text, bool pointFallback);
    const PlanText &percentRows(QStringView numberRecords, QStringView recordsSelected);
    // Forgets every figure, as a new build starts.
    void clear();

private:
    static constexpr size_t slotCount = 64;

    struct TimeSlot
    {
        bool filled = false;
        bool pointFallback = false;
        PlanText text;
        std::optional<Time> time;
    };
    struct PercentSlot
    {
        bool filled = false;
        PlanText numberRecords;
        PlanText recordsSelected;
        PlanText percent;
    };

    const QChar m_separator;
    TextPool &m_texts;
    std::array<TimeSlot, slotCount> m_times;
    std::array<PercentSlot, slotCount> m_percents;
};
