#pragma once

#include <QtGlobal>

#include <bit>
#include <cmath>
#include <optional>

// The order of a column's values wherever rows are sorted by them, in a grid and in a
// report: two values that both read as numbers compare as numbers, any other two as
// their texts. Over a column whose values all read as numbers, or none do, that is an
// order, and a sort may key each value once (a number's ordered bits, a text's bytes
// or rank) and sort the keys. Over a column that mixes the two it is not (a number may
// be less than a text that is less than a smaller number): the sort compares value
// against value, and its result is what its own algorithm makes of the comparisons.
class ValueOrder
{
public:
    enum class Kind { Numbers, Texts, Mixed };

    // A column's kind, told from its values as a sort reads them. A value that reads as
    // "not a number" compares with nothing: the column is compared value against value.
    class KindCounter
    {
    public:
        void add(std::optional<double> number)
        {
            ++m_values;
            m_numbers += number.has_value();
            m_notANumber = m_notANumber || (number && std::isnan(*number));
        }
        bool isMixed() const { return m_notANumber || (m_numbers != 0 && m_numbers != m_values); }
        Kind kind() const
        {
            if (isMixed())
                return Kind::Mixed;
            return m_numbers != 0 ? Kind::Numbers : Kind::Texts;
        }

    private:
        qsizetype m_values = 0;
        qsizetype m_numbers = 0;
        bool m_notANumber = false;
    };

    // A number's bits turned so that they order as the numbers do (-0 as 0).
    static quint64 numberKey(double number)
    {
        const auto bits = std::bit_cast<quint64>(number + 0.0);
        constexpr quint64 sign = quint64(1) << 63;
        return bits & sign ? ~bits : bits | sign;
    }
    static int compareNumbers(double a, double b) { return a < b ? -1 : (a > b ? 1 : 0); }
    // Two values, each its number if it reads as one and its text.
    template<typename Text>
    static int compare(const std::optional<double> &a, Text aText, const std::optional<double> &b, Text bText)
    {
        return a && b ? compareNumbers(*a, *b) : aText.compare(bText);
    }
};
