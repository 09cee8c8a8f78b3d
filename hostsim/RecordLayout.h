#pragma once

#include "hostsim/SqlResult.h"

#include "hostaccess/wire/FieldDescription.h"

#include <QList>
#include <QStringList>

#include <optional>

// How the rows of a statement travel as records: text as Char of the declared
// length (or of the longest value), integers as Long or LongLong, decimals, reals,
// dates and times as text. The record always fits one data-records message.
class RecordLayout
{
public:
    static RecordLayout fromResult(const ResultTable &table);
    // The layout the declared column types settle before any row is read; none when
    // a column's layout depends on its values (no declared type, text of no length).
    static std::optional<RecordLayout> fromColumns(const QList<ResultColumn> &columns);

    const QList<FieldDescription> &fields() const { return m_fields; }
    QStringList values(const QVariantList &row) const;

private:
    enum class Kind { Text, Integer, Decimal };
    struct Column
    {
        Kind kind = Kind::Text;
        int scale = -1; // decimals shown for a decimal column; -1 as stored
    };

    // `longest` is the longest value's text (0 when no row was seen); `integers`
    // whether every value is an integer, `needs64` whether one needs 64 bits.
    static Column classify(const QString &type, int longest, bool integers, bool needs64, FieldDescription *field);
    void add(const ResultColumn &column, int longest, bool integers, bool needs64);
    void fitIntoMessage();

    QList<FieldDescription> m_fields;
    QList<Column> m_columns;
};
