/*
 * Remembers PlanFigures results in two fixed arrays of slots, each slot holding only the last
 * figure hashed to it.
 */
#include "explain/FigureCache.h"

#include <QHash>

FigureCache::FigureCache(QChar separator, TextPool &texts)
    : m_separator(separator)
    , m_texts(texts)
{
}

const std::optional<PlanFigures::Time> &FigureCache::time(const QString &text, bool pointFallback)
{
    // The fallback flag seeds the hash, and the check below compares it too, so one text read both
    // ways keeps apart.
    TimeSlot &slot = m_times[qHash(text, size_t(pointFallback)) % slotCount];
    if (!slot.filled || slot.pointFallback != pointFallback || slot.text != text) {
        slot.time = PlanFigures::time(text, m_separator, pointFallback, &m_texts);
        slot.text = text;
        slot.pointFallback = pointFallback;
        slot.filled = true;
    }
    // The reference stays good only until a later call to this slot overwrites it.
    return slot.time;
}

const QString &FigureCache::percentRows(const QString &numberRecords,
                                        const QString &recordsSelected)
{
    PercentSlot &slot = m_percents[qHashMulti(0, numberRecords, recordsSelected) % slotCount];
    if (!slot.filled || slot.numberRecords != numberRecords
        || slot.recordsSelected != recordsSelected) {
        slot.percent = PlanFigures::percentRows(numberRecords, recordsSelected, m_separator,
                                                &m_texts);
        slot.numberRecords = numberRecords;
        slot.recordsSelected = recordsSelected;
        slot.filled = true;
    }
    // Same as above: the next colliding call replaces this text.
    return slot.percent;
}
