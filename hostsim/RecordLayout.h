#pragma once

#include "hostsim/SqlResult.h"

#include "hostaccess/wire/FieldDescription.h"

#include <QList>
#include <QStringList>

// How the rows of a statement travel as records: text as Char of the declared
// length (or of the longest value), integers as Long or LongLong, decimals, reals,
// dates and times as text. The record always fits one data-records message.
class RecordLayout
{
public:
    static RecordLayout fromResult(const ResultTable &table);

    const QList<FieldDescription> &fields() const { return m_fields; }
    QStringList values(const QVariantList &row) const;

private:
    enum class Kind { Text, Integer, Decimal };
    struct Column
    {
        Kind kind = Kind::Text;
        int scale = -1; // decimals shown for a decimal column; -1 as stored
    };

    static Column classify(const ResultColumn &column, const QList<QVariantList> &rows, int index,
                           FieldDescription *field);
    void fitIntoMessage();

    QList<FieldDescription> m_fields;
    QList<Column> m_columns;
};
