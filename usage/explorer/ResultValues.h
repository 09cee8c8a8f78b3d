#pragma once

#include <QByteArray>
#include <QString>

#include <vector>

class TBsColumn;
class TBsResults;

// A result set's values read by column name, each name looked up once: thousands of
// rows read the same few columns, in the same order row after row. A name the result
// lacks is read through GetValue, which says so.
class ResultValues
{
public:
    explicit ResultValues(const TBsResults &results);

    QString operator()(const char *column, int row) const;

private:
    struct Named
    {
        QByteArray name;
        const TBsColumn *column;
    };

    const TBsColumn *columnNamed(const char *name) const;

    const TBsResults &m_results;
    mutable std::vector<Named> m_columns;
    mutable size_t m_next = 0; // where the name read after the last one is looked for first
};
