#include "usage/explorer/ResultValues.h"

#include "hostaccess/TBsResults.h"

#include <cstring>

ResultValues::ResultValues(const TBsResults &results)
    : m_results(results)
{
}

QString ResultValues::operator()(const char *column, int row) const
{
    Named &named = columnNamed(column);
    if (!named.column)
        return m_results.GetValue(QLatin1String(column), row);
    const QByteArrayView bytes = m_results.RowList().rawValue(row, named.column->DataPos);
    const bool same = named.hasLast && bytes.size() == named.lastBytes.size()
                      && std::memcmp(bytes.data(), named.lastBytes.data(), size_t(bytes.size())) == 0;
    if (!same) {
        named.lastText = QString::fromLatin1(bytes);
        named.lastBytes = bytes;
        named.hasLast = true;
    }
    return named.lastText;
}

// The name asked for is nearly always the one after the last, as each row reads the
// same columns in the same order: it is tried first.
ResultValues::Named &ResultValues::columnNamed(const char *name) const
{
    const size_t count = m_columns.size();
    for (size_t i = 0, at = m_next; i < count; ++i, at = at + 1 == count ? 0 : at + 1) {
        Named &named = m_columns[at];
        if (qstrcmp(named.name.constData(), name) == 0) {
            m_next = at + 1 == count ? 0 : at + 1;
            return named;
        }
    }
    m_columns.push_back({QByteArray(name), m_results.FindColumn(QLatin1String(name))});
    m_next = 0;
    return m_columns.back();
}
