/*
 * Remembers the results of PlanFigures::time and PlanFigures::percentRows in two tables of
 * slotCount slots, each chosen by a hash of the input texts. A slot's result is reused only when
 * its stored inputs equal the new ones; otherwise the figure is worked out again and overwrites
 * the slot. Inputs and results are kept as PlanText from the shared TextPool, and a returned
 * reference points into the slot, so a later call that lands in the same slot changes what it
 * shows.
 */
#include "explain/input/FigureCache.h"

#include "explain/memory/TextHash.h"
#include "explain/memory/TextPool.h"

FigureCache::FigureCache(QChar separator, TextPool &texts)
    : m_separator(separator)
    , m_texts(texts)
{
}

const std::optional<FigureCache::Time> &FigureCache::time(QStringView text, bool pointFallback)
{
    // The flag seeds the hash, so one text read with and without fallback usually lands in
    // different slots; the check below still compares the flag, because both can share one slot.
    TimeSlot &slot = m_times[textHash(text, size_t(pointFallback)) % slotCount];
    if (!slot.filled || slot.pointFallback != pointFallback || slot.text != text) {
        // Reset first, so a text that does not parse leaves no result rather than the slot's
        // previous time.
        slot.time.reset();
        if (const std::optional<PlanFigures::Time> time =
                PlanFigures::time(text, m_separator, pointFallback))
            slot.time = Time{m_texts.keep(time->Minutes), m_texts.keep(time->Seconds)};
        // The key is kept in the pool instead of being held as the caller's view.
        slot.text = m_texts.keep(text);
        slot.pointFallback = pointFallback;
        slot.filled = true;
    }
    return slot.time;
}

const PlanText &FigureCache::percentRows(QStringView numberRecords, QStringView recordsSelected)
{
    // Chained, not mixed: the two figures are often the same, and a mix of equal
    // hashes would put every such pair in one slot.
    const size_t hash = textHash(recordsSelected, textHash(numberRecords));
    PercentSlot &slot = m_percents[hash % slotCount];
    if (!slot.filled || slot.numberRecords != numberRecords
        || slot.recordsSelected != recordsSelected) {
        slot.percent = m_texts.keep(
            PlanFigures::percentRows(numberRecords, recordsSelected, m_separator));
        slot.numberRecords = m_texts.keep(numberRecords);
        slot.recordsSelected = m_texts.keep(recordsSelected);
        slot.filled = true;
    }
    return slot.percent;
}

void FigureCache::clear()
{
    // Default slots have filled false, so every later lookup works its figure out anew.
    m_times.fill({});
    m_percents.fill({});
}
