#pragma once

#include "hostsim/handlers/RecordBuffer.h"
#include "hostsim/jobs/HostMessage.h"
#include "hostsim/sql/SqlResult.h"

#include "hostaccess/wire/FieldDescription.h"

#include <QList>
#include <QStringList>

#include <optional>

// How the rows of a statement travel as records: text as Char of the declared
// length (or of the longest value), integers as Long or LongLong, decimals, reals,
// dates and times as text. The record always fits one data-records message. Rows
// the host could not describe are refused: binary columns and values, and columns
// whose length does not fit the wire's 16 bits.
class RecordLayout
{
public:
    static RecordLayout fromResult(const ResultTable &table);
    // The layout the declared column types settle before any row is read; none when
    // a column's layout depends on its values (no declared type, text of no length).
    static std::optional<RecordLayout> fromColumns(const QList<ResultColumn> &columns);

    // Why the rows cannot be sent, when they cannot.
    const std::optional<HostMessage> &refusal() const { return m_refusal; }
    const QList<FieldDescription> &fields() const { return m_fields; }
    QStringList values(const QVariantList &row) const;
    // Encodes the row straight into `record`, a buffer of this layout's fields, when
    // each of its values is of a kind encoded here; false when one needs values() and
    // the call's own encoding, which then give the same bytes or report why they
    // cannot (the buffer is then left for the next row to encode into).
    bool encode(const SqlRow &row, RecordBuffer &record) const;

private:
    enum class Kind { Text, Integer, Decimal };
    struct Column
    {
        Kind kind = Kind::Text;
        int scale = -1; // decimals shown for a decimal column; -1 as stored
    };

    // `longest` is the longest value's text (0 when no row was seen); `integers`
    // whether every value is an integer, `needs64` whether one needs 64 bits.
    static Column classify(const QString &type, int longest, bool integers, bool needs64, int *length,
                           qint16 *remoteType);
    void add(const ResultColumn &column, int longest, bool integers, bool needs64);
    void refuse(const HostMessage &message);
    void fitIntoMessage();
    static QString valueText(const QVariant &value, const Column &column);
    bool encodeField(const SqlValue &value, int index, RecordBuffer &record) const;

    QList<FieldDescription> m_fields;
    QList<Column> m_columns;
    std::optional<HostMessage> m_refusal;
};
