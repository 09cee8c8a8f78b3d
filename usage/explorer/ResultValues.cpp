#include "usage/explorer/ResultValues.h"

#include "hostaccess/TBsResults.h"

ResultValues::ResultValues(const TBsResults &results)
    : m_results(results)
{
}

QString ResultValues::operator()(const char *column, int row) const
{
    const QByteArray name = QByteArray::fromRawData(column, qstrlen(column));
    auto found = m_columns.constFind(name);
    if (found == m_columns.cend())
        found = m_columns.insert(QByteArray(column), m_results.FindColumn(QLatin1String(column)));
    return *found ? m_results.value(**found, row) : m_results.GetValue(QLatin1String(column), row);
}
