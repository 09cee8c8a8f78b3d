#include "platform/report/ReportSort.h"

#include <QHash>

#include <algorithm>
#include <array>
#include <memory>
#include <type_traits>
#include <numeric>

ReportSort::ReportSort(const ReportData &data, const QList<QPair<int, bool>> &keys)
    : m_rows(data.rows.size())
    , m_keyCount(keys.size())
{
    const ReportRows &rows = data.rows;
    // A value of a number kind needs its text only where a key mixes numbers and texts,
    // or under the first key, whose texts tell groups apart: elsewhere it is left out.
    const auto needsText = [&rows](qsizetype row, int column, qsizetype key) {
        return key == 0 || !rows.holdsNumber(row, column);
    };
    const auto textOf = [&](qsizetype row, int column) {
        QString made;
        const QStringView text = rows.trimmedText(row, column, &made);
        if (text.isEmpty())
            return QStringView();
        if (made.isEmpty()) // read where the rows keep it
            return text;
        m_madeTexts.append(made);
        return QStringView(m_madeTexts.last());
    };
    const NumberReader numbers(QLocale::c());
    static_assert(std::is_trivially_copyable_v<Value> && std::is_trivially_destructible_v<Value>);
    const qsizetype count = m_rows * m_keyCount;
    m_valueBlock = RowBlock(count * qsizetype(sizeof(Value)), RowBlock::Pages::Ready);
    m_values = reinterpret_cast<Value *>(m_valueBlock.data());
    for (qsizetype row = 0; row < m_rows; ++row) {
        for (qsizetype k = 0; k < m_keyCount; ++k) {
            const int column = keys.at(k).first;
            const QStringView text = needsText(row, column, k) ? textOf(row, column) : QStringView();
            std::construct_at(m_values + row * m_keyCount + k, Value{rows.numberOf(row, column, text, numbers), text});
        }
    }
    m_wordBlock = RowBlock(count * qsizetype(sizeof(quint64)), RowBlock::Pages::Ready);
    m_words = reinterpret_cast<quint64 *>(m_wordBlock.data());
    std::fill(m_words, m_words + count, quint64(0));
    for (qsizetype k = 0; k < m_keyCount; ++k) {
        m_descending.push_back(keys.at(k).second);
        ValueOrder::KindCounter kind;
        for (qsizetype row = 0; row < m_rows; ++row)
            kind.add(value(row, k).number);
        m_kinds.push_back(kind.kind());
        if (m_kinds.back() == ValueOrder::Kind::Numbers) {
            for (qsizetype row = 0; row < m_rows; ++row)
                m_words[row * m_keyCount + k] = ValueOrder::numberKey(*value(row, k).number);
        } else if (m_kinds.back() == ValueOrder::Kind::Texts) {
            rankTexts(k);
        } else {
            for (qsizetype row = 0; row < m_rows; ++row) {
                if (!needsText(row, keys.at(k).first, k))
                    m_values[row * m_keyCount + k].text = textOf(row, keys.at(k).first);
            }
        }
    }
}

// Ranks in the order the texts compare, equal texts alike. Each distinct text is
// numbered as it is first met, one look-up a row; the numbers then become ranks.
void ReportSort::rankTexts(qsizetype key)
{
    QHash<QStringView, quint64> numbers;
    QList<QStringView> texts;
    for (qsizetype row = 0; row < m_rows; ++row) {
        const QStringView text = value(row, key).text;
        auto found = numbers.constFind(text);
        if (found == numbers.cend()) {
            found = numbers.insert(text, quint64(texts.size()));
            texts.append(text);
        }
        m_words[row * m_keyCount + key] = *found;
    }
    std::vector<quint64> byText(size_t(texts.size()));
    std::iota(byText.begin(), byText.end(), quint64(0));
    std::sort(byText.begin(), byText.end(), [&texts](quint64 a, quint64 b) {
        return texts.at(qsizetype(a)).compare(texts.at(qsizetype(b))) < 0;
    });
    std::vector<quint64> ranks(byText.size());
    for (size_t i = 0; i < byText.size(); ++i)
        ranks[size_t(byText[i])] = quint64(i);
    for (qsizetype row = 0; row < m_rows; ++row) {
        quint64 &word = m_words[row * m_keyCount + key];
        word = ranks[size_t(word)];
    }
}

int ReportSort::compare(qsizetype a, qsizetype b, qsizetype key) const
{
    if (m_kinds[size_t(key)] != ValueOrder::Kind::Mixed) {
        const quint64 x = m_words[a * m_keyCount + key];
        const quint64 y = m_words[b * m_keyCount + key];
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    const Value &x = value(a, key);
    const Value &y = value(b, key);
    return ValueOrder::compare(x.number, x.text, y.number, y.text);
}

// Each row's keys side by side with its index, sorted by value: no lookups into the
// rows' words on each comparison, and the index after the keys keeps equal rows in
// their order, as a stable sort does. A descending key's words are turned over.
template<size_t KeyCount>
std::vector<qsizetype> ReportSort::orderByWords() const
{
    struct Entry
    {
        std::array<quint64, KeyCount> words;
        qsizetype row;
        bool operator<(const Entry &other) const
        {
            for (size_t k = 0; k < KeyCount; ++k) {
                if (words[k] != other.words[k])
                    return words[k] < other.words[k];
            }
            return row < other.row;
        }
    };
    static_assert(std::is_trivially_copyable_v<Entry> && std::is_trivially_destructible_v<Entry>);
    // Megabytes for a big report, written through at once: a block with its pages in place.
    const RowBlock block(m_rows * qsizetype(sizeof(Entry)), RowBlock::Pages::Ready);
    Entry *const entries = reinterpret_cast<Entry *>(block.data());
    for (qsizetype row = 0; row < m_rows; ++row) {
        Entry entry;
        for (size_t k = 0; k < KeyCount; ++k) {
            const quint64 word = m_words[row * m_keyCount + qsizetype(k)];
            entry.words[k] = m_descending[k] ? ~word : word;
        }
        entry.row = row;
        std::construct_at(entries + row, entry);
    }
    std::sort(entries, entries + m_rows);
    std::vector<qsizetype> rows;
    rows.reserve(size_t(m_rows));
    for (qsizetype row = 0; row < m_rows; ++row)
        rows.push_back(entries[row].row);
    return rows;
}

std::vector<qsizetype> ReportSort::order() const
{
    if (std::find(m_kinds.cbegin(), m_kinds.cend(), ValueOrder::Kind::Mixed) == m_kinds.cend()) {
        switch (m_keyCount) {
        case 1: return orderByWords<1>();
        case 2: return orderByWords<2>();
        case 3: return orderByWords<3>();
        default: break;
        }
    }
    std::vector<qsizetype> rows(static_cast<size_t>(m_rows));
    std::iota(rows.begin(), rows.end(), qsizetype(0));
    std::stable_sort(rows.begin(), rows.end(), [this](qsizetype a, qsizetype b) {
        for (qsizetype k = 0; k < m_keyCount; ++k) {
            const int result = compare(a, b, k);
            if (result != 0)
                return m_descending[size_t(k)] ? result > 0 : result < 0;
        }
        return false;
    });
    return rows;
}

bool ReportSort::sameFirst(qsizetype a, qsizetype b) const
{
    if (m_kinds.front() == ValueOrder::Kind::Texts) // equal ranks, equal texts
        return m_words[a * m_keyCount] == m_words[b * m_keyCount];
    return value(a, 0).text == value(b, 0).text;
}
