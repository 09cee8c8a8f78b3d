#include "usage/explorer/ResultValues.h"

#include "hostaccess/TBsResults.h"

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
    if (!named.hasLast || bytes != named.lastBytes) {
        named.lastText = QString::fromLatin1(bytes);
        named.lastBytes = bytes;
        named.hasLast = true;
    }
    return named.lastText;
}

ResultValues::Named &ResultValues::columnNamed(const char *name) const
{
    const size_t count = m_columns.size();
    for (size_t i = 0; i < count; ++i) {
        const size_t at = (m_next + i) % count;
        Named &named = m_columns[at];
        if (qstrcmp(named.name.constData(), name) == 0) {
            m_next = (at + 1) % count;
            return named;
        }
    }
    m_columns.push_back({QByteArray(name), m_results.FindColumn(QLatin1String(name))});
    m_next = 0;
    return m_columns.back();
}
