#include "usage/explorer/ResultValues.h"

#include "hostaccess/TBsResults.h"

ResultValues::ResultValues(const TBsResults &results)
    : m_results(results)
{
}

QString ResultValues::operator()(const char *column, int row) const
{
    const TBsColumn *found = columnNamed(column);
    return found ? m_results.value(*found, row) : m_results.GetValue(QLatin1String(column), row);
}

const TBsColumn *ResultValues::columnNamed(const char *name) const
{
    const size_t count = m_columns.size();
    for (size_t i = 0; i < count; ++i) {
        const size_t at = (m_next + i) % count;
        if (qstrcmp(m_columns[at].name.constData(), name) == 0) {
            m_next = (at + 1) % count;
            return m_columns[at].column;
        }
    }
    m_columns.push_back({QByteArray(name), m_results.FindColumn(QLatin1String(name))});
    m_next = 0;
    return m_columns.back().column;
}
