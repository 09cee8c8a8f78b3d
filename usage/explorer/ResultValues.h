#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <vector>

class TBsColumn;
class TBsResults;

// A result set's values read by column name, each name looked up once: thousands of
// rows read the same few columns, in the same order row after row. A value the same as
// the one read last in its column (an owner, a type, a date) is given as the same
// shared text instead of a new one. A name the result lacks is read through GetValue,
// which says so.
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
        bool hasLast = false;
        QByteArrayView lastBytes; // where the results keep them
        QString lastText;
    };

    Named &columnNamed(const char *name) const;

    const TBsResults &m_results;
    mutable std::vector<Named> m_columns;
    mutable size_t m_next = 0; // where the name read after the last one is looked for first
};
