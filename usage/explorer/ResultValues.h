#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>

class TBsColumn;
class TBsResults;

// A result set's values read by column name, each name looked up once: thousands of
// rows read the same few columns. A name the result lacks is read through GetValue,
// which says so.
class ResultValues
{
public:
    explicit ResultValues(const TBsResults &results);

    QString operator()(const char *column, int row) const;

private:
    const TBsResults &m_results;
    mutable QHash<QByteArray, const TBsColumn *> m_columns;
};
