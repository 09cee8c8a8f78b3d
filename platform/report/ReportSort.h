#pragma once

#include "platform/RowBlock.h"
#include "platform/ValueOrder.h"
#include "platform/report/ReportData.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>
#include <vector>

// The order of a report's rows under its sort keys (a data column each, and whether it
// goes descending), stable, in the value order of ValueOrder, texts trimmed. Each row's
// values are read once. A key whose values all read as numbers, or none do, is compared
// by its numbers' keys or by the ranks of its distinct texts, which order alike; a key
// that mixes the two keeps the value against value comparison, whose order is its own.
// Texts are read where `data` keeps them: `data` outlives the sort.
class ReportSort
{
public:
    ReportSort(const ReportData &data, const QList<QPair<int, bool>> &keys);

    std::vector<qsizetype> order() const;
    // Whether two rows' values under the first key have the same trimmed text.
    bool sameFirst(qsizetype a, qsizetype b) const;

private:
    struct Value
    {
        std::optional<double> number;
        QStringView text;
    };
    const Value &value(qsizetype row, qsizetype key) const { return m_values[row * m_keyCount + key]; }
    void rankTexts(qsizetype key);
    int compare(qsizetype a, qsizetype b, qsizetype key) const;
    template<size_t KeyCount>
    std::vector<qsizetype> orderByWords() const;

    qsizetype m_rows = 0;
    qsizetype m_keyCount = 0;
    std::vector<bool> m_descending;
    std::vector<ValueOrder::Kind> m_kinds;
    // Megabytes for a big report: blocks that come a huge page at a time, or with
    // their pages in place, rather than a page fault for each 4 KB.
    RowBlock m_valueBlock{0};
    RowBlock m_wordBlock{0};
    Value *m_values = nullptr;  // row by row, key by key
    quint64 *m_words = nullptr; // the same places: a number's key, or a text's rank
    QStringList m_madeTexts;    // the texts of values that are not texts
};
