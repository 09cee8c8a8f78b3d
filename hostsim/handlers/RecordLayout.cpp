/*
 * Derives how a result's records are laid out on the wire and encodes rows into that layout.
 * fromResult builds the layout from the held rows, and fromColumns builds it from declared types
 * alone or gives none. Each column passes through add, which classifies it, keeps the first
 * refusal and appends a FieldDescription; fitIntoMessage then shrinks Char fields until a record
 * fits. values turns a row into text for the call's own encoding, while encode writes common
 * values straight into a reused RecordBuffer and returns false to hand the row back.
 */
#include "hostsim/handlers/RecordLayout.h"

#include "hostaccess/wire/WireConstants.h"

#include "hostaccess/wire/FieldBytes.h"

#include <QRegularExpression>

#include <sqlite3.h>

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

namespace {

// The largest record one data-records message can carry: the receive buffer less its reply header.
constexpr int MaxRecordLength = Wire::ReceiveBufferSize - Wire::ReplyHeaderLength;
// Upper bound on any text column's length, whatever its declared or observed length.
constexpr int MaxTextLength = 32000;

// A number too large for an int counts as the largest int: it is refused later.
int declaredNumber(const QRegularExpressionMatch &match, int fallback)
{
    if (!match.hasMatch())
        return fallback;
    bool ok = false;
    const qint64 number = match.captured(1).toLongLong(&ok);
    // "(40000000000)" parses but is cut to INT_MAX, and digits beyond the qint64 range fail
    // toLongLong and also give INT_MAX.
    return ok ? int(qMin<qint64>(number, std::numeric_limits<int>::max())) : std::numeric_limits<int>::max();
}

int declaredLength(const QString &type, int fallback)
{
    // Takes the first number after an opening parenthesis: "VARCHAR(20)" gives 20 and
    // "DECIMAL(9,2)" gives 9; with no parenthesis the result is the fallback.
    static const QRegularExpression length(QStringLiteral("\\(\\s*(\\d+)"));
    return declaredNumber(length.match(type), fallback);
}

int declaredScale(const QString &type)
{
    // Takes the number after the comma, so "DECIMAL(9,2)" gives 2; a type with one number or none
    // gives scale 0.
    static const QRegularExpression scale(QStringLiteral("\\(\\s*\\d+\\s*,\\s*(\\d+)"));
    return declaredNumber(scale.match(type), 0);
}

// True only when at least one value is present and every present value is a LongLong; nulls are
// skipped, so an all-null column gives false. needs64 is set by any value outside the 32-bit
// range, such as 3000000000.
bool allIntegers(const QList<QVariantList> &rows, int index, bool *needs64)
{
    bool sawValue = false;
    for (const QVariantList &row : rows) {
        const QVariant &value = row.at(index);
        if (!value.isValid())
            continue;
        if (value.typeId() != QMetaType::LongLong)
            return false;
        sawValue = true;
        const qint64 number = value.toLongLong();
        if (number < std::numeric_limits<qint32>::min() || number > std::numeric_limits<qint32>::max())
            *needs64 = true;
    }
    return sawValue;
}

int longestText(const QList<QVariantList> &rows, int index)
{
    // Starts at 1 so that an empty or all-null column still gets a one-character field; lengths
    // count QString characters.
    int longest = 1;
    for (const QVariantList &row : rows)
        longest = qMax(longest, int(row.at(index).toString().size()));
    return longest;
}

bool isOneOf(const QString &type, std::initializer_list<const char *> words)
{
    for (const char *word : words) {
        if (type.startsWith(QLatin1String(word)))
            return true;
    }
    return false;
}

int fixedLength(const QString &type)
{
    // Only these exact type names get fixed widths of 10, 8 and 26; other types get their
    // parenthesised length, or 0 when none is declared.
    return type == QLatin1String("DATE")        ? 10
           : type == QLatin1String("TIME")      ? 8
           : type == QLatin1String("TIMESTAMP") ? 26
                                                : declaredLength(type, 0);
}

bool isBinary(const QString &type)
{
    // Matched anywhere in the type, so VARBINARY and LONGBLOB count too.
    return type.contains(QLatin1String("BLOB")) || type.contains(QLatin1String("BINARY"));
}

// A binary column is settled too: it is refused before any row is read.
bool isSettledByType(const QString &type)
{
    // INT matches anywhere (BIGINT, SMALLINT), while the numeric words must lead the type. A text
    // type is settled only when it declares a length: "VARCHAR(20)" is settled, "TEXT" is not.
    return type.contains(QLatin1String("INT")) || isOneOf(type, {"DEC", "NUMERIC", "REAL", "DOUBLE", "FLOAT"})
           || fixedLength(type) > 0 || isBinary(type);
}

bool hasBinaryValue(const QList<QVariantList> &rows, int index)
{
    for (const QVariantList &row : rows) {
        if (row.at(index).typeId() == QMetaType::QByteArray)
            return true;
    }
    return false;
}

// Eight bytes at a time: every text value of a row is checked.
bool isAscii(QByteArrayView text)
{
    // A byte is outside ASCII when its top bit is set; masking eight bytes at once tests them
    // together, and memcpy avoids an unaligned read.
    constexpr quint64 HighBits = 0x8080808080808080;
    const char *at = text.data();
    const char *const end = at + text.size();
    for (; end - at >= 8; at += 8) {
        quint64 word;
        std::memcpy(&word, at, sizeof word);
        if (word & HighBits)
            return false;
    }
    for (; at < end; ++at) {
        if (static_cast<unsigned char>(*at) >= 0x80)
            return false;
    }
    return true;
}

// A decimal's text as QByteArray::number(value, 'f', scale) makes it: that rounds a
// tie away from zero where std::to_chars rounds it to even, so a value that may sit on
// a tie (a fraction of few binary digits) is left to Qt.
void writeDecimal(RecordBuffer &record, int index, double value, int scale)
{
    // doubled is value × 2^(scale+1). When it is whole, the value may end exactly on half of the
    // last decimal digit: 0.125 at scale 2 gives 0.125 × 8 = 1, so Qt writes "0.13" where to_chars
    // would write "0.12".
    const double doubled = std::ldexp(value, scale + 1);
    // Whole values are excluded because they have no fraction to round.
    const bool mayTie = std::trunc(doubled) == doubled && std::trunc(value) != value;
    char digits[128];
    if (!mayTie) {
        // A value whose text exceeds 128 characters fails here and falls through to Qt.
        const auto [end, failed] = std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed, scale);
        if (failed == std::errc()) {
            record.writeText(index, QByteArrayView(digits, end - digits));
            return;
        }
    }
    record.writeText(index, QByteArray::number(value, 'f', scale));
}

HostMessage notDescribable(const QString &column)
{
    return {QStringLiteral("SQL0351"), QStringLiteral("Column %1 has a data type that is not supported.").arg(column)};
}

HostMessage lengthNotValid(const QString &column)
{
    return {QStringLiteral("SQL0604"),
            QStringLiteral("Length, precision, or scale attribute for column %1 not valid.").arg(column)};
}

} // namespace

RecordLayout RecordLayout::fromResult(const ResultTable &table)
{
    RecordLayout layout;
    for (int i = 0; i < table.columns.size(); ++i) {
        bool needs64 = false;
        const bool integers = allIntegers(table.rows, i, &needs64);
        layout.add(table.columns.at(i), longestText(table.rows, i), integers, needs64);
        if (hasBinaryValue(table.rows, i))
            layout.refuse(notDescribable(table.columns.at(i).name.toUpper()));
    }
    layout.fitIntoMessage();
    return layout;
}

std::optional<RecordLayout> RecordLayout::fromColumns(const QList<ResultColumn> &columns)
{
    RecordLayout layout;
    for (const ResultColumn &column : columns) {
        if (!isSettledByType(column.declaredType))
            return std::nullopt;
        layout.add(column, 0, false, false);
    }
    layout.fitIntoMessage();
    return layout;
}

void RecordLayout::add(const ResultColumn &column, int longest, bool integers, bool needs64)
{
    const QString name = column.name.toUpper();
    if (isBinary(column.declaredType))
        refuse(notDescribable(name));
    int length = 1;
    qint16 remoteType = Wire::RemoteChar;
    const Column kind = classify(column.declaredType, longest, integers, needs64, &length, &remoteType);
    // A decimal shows its scale's digits within its length.
    if (length > std::numeric_limits<qint16>::max() || (kind.kind == Kind::Decimal && kind.scale >= length))
        refuse(lengthNotValid(name));
    m_columns << kind;
    // Clamped to 1..32767 so the qint16 cast cannot wrap, even for a column already refused.
    m_fields << FieldDescription(name, remoteType, qint16(qBound(1, length, int(std::numeric_limits<qint16>::max()))));
}

void RecordLayout::refuse(const HostMessage &message)
{
    // Only the first refusal is kept, so the message names the first column refused.
    if (!m_refusal)
        m_refusal = message;
}

RecordLayout::Column RecordLayout::classify(const QString &type, int longest, bool integers, bool needs64,
                                            int *length, qint16 *remoteType)
{
    // A declared BIGINT always takes 8 bytes, even when every value fits in 32 bits.
    needs64 = needs64 || type.contains(QLatin1String("BIGINT"));
    const bool integerColumn = type.isEmpty() || type.contains(QLatin1String("INT"));
    // A column with no type is an integer only when all its present values are integers, while a
    // declared INT type is an integer whatever its values. No type with values 1 and 2 gives a
    // 4-byte Long; no type with "a" falls through to text.
    if (integerColumn && (integers || !type.isEmpty())) {
        *remoteType = needs64 ? Wire::RemoteLongLong : Wire::RemoteLong;
        *length = needs64 ? 8 : 4;
        return {Kind::Integer};
    }
    if (isOneOf(type, {"DEC", "NUMERIC"})) {
        // An undeclared precision defaults to 15. The two extra characters leave room for a sign
        // and a point, so DECIMAL(9,2) gets 11, or more when a held value is longer.
        const qint64 precision = declaredLength(type, 15);
        *length = int(qMin<qint64>(qMax<qint64>(precision + 2, longest), std::numeric_limits<int>::max()));
        return {Kind::Decimal, declaredScale(type)};
    }
    if (isOneOf(type, {"REAL", "DOUBLE", "FLOAT"})) {
        *length = qMax(24, longest);
        return {Kind::Decimal};
    }
    *length = qMin(MaxTextLength, qMax(fixedLength(type), longest));
    return {Kind::Text};
}

// Cuts the widest text fields until one record fits a data-records message.
void RecordLayout::fitIntoMessage()
{
    auto total = [this] {
        int sum = 0;
        for (const FieldDescription &field : m_fields)
            sum += field.remoteLength;
        return sum;
    };
    // Each pass cuts the widest Char field by the whole excess, though not below 1, and then
    // recomputes: with an excess of 100 and the widest at 60, that field drops to 1 and the next
    // pass cuts the next widest.
    while (total() > MaxRecordLength) {
        FieldDescription *widest = nullptr;
        for (FieldDescription &field : m_fields) {
            if (field.remoteType == Wire::RemoteChar && (!widest || field.remoteLength > widest->remoteLength))
                widest = &field;
        }
        // Stops once no Char field is left above one byte, leaving the total as it stands.
        if (!widest || widest->remoteLength <= 1)
            return;
        widest->remoteLength = qint16(qMax(1, widest->remoteLength - (total() - MaxRecordLength)));
    }
}

QString RecordLayout::valueText(const QVariant &value, const Column &column)
{
    // A null integer shows as 0, and any other null as empty text.
    if (!value.isValid())
        return column.kind == Kind::Integer ? QStringLiteral("0") : QString();
    // Decimals with a declared scale get exactly that many places; reals (scale -1) and values
    // that cannot convert to double keep their stored text.
    if (column.kind == Kind::Decimal && column.scale >= 0 && value.canConvert<double>())
        return QString::number(value.toDouble(), 'f', column.scale);
    if (column.kind == Kind::Integer)
        return QString::number(value.toLongLong());
    return value.toString();
}

QStringList RecordLayout::values(const QVariantList &row) const
{
    QStringList values;
    values.reserve(m_columns.size());
    for (int i = 0; i < m_columns.size(); ++i)
        values << valueText(row.at(i), m_columns.at(i));
    return values;
}

bool RecordLayout::encode(const SqlRow &row, RecordBuffer &record) const
{
    if (row.count() != m_columns.size() || record.fieldCount() != m_columns.size())
        return false;
    for (int i = 0; i < m_columns.size(); ++i) {
        if (!encodeField(row.at(i), i, record))
            return false;
    }
    return true;
}

// What values() and the call's encoding make of the common values, without building
// them: integers into number fields, ASCII text, integers and decimals as text into
// Char fields. Anything else (reals shown as stored, text beyond ASCII, blobs, numbers
// that do not fit their field) is left to them.
bool RecordLayout::encodeField(const SqlValue &value, int index, RecordBuffer &record) const
{
    const Column &column = m_columns.at(index);
    const FieldDescription &described = m_fields.at(index);
    const int type = value.type();
    // Integer columns take only SQLite integers and nulls (written as 0); anything else goes back
    // to values().
    if (column.kind == Kind::Integer) {
        if (type != SQLITE_INTEGER && type != SQLITE_NULL)
            return false;
        const qint64 number = type == SQLITE_NULL ? 0 : value.integer();
        const int width = FieldBytes::numberWidth(described.remoteType);
        // The field must be a number field of exactly its width, and a 4-byte field needs a signed
        // 32-bit value: -2147483648 passes and 2147483648 does not.
        if (width == 0 || described.remoteLength != width
            || (width < 8 && (number < -(qint64(1) << (8 * width - 1)) || number >= qint64(1) << (8 * width - 1))))
            return false;
        FieldBytes::writeBigEndian(record.field(index), width, number);
        record.wroteWhole(index);
        return true;
    }
    if (described.remoteType != Wire::RemoteChar)
        return false;
    char digits[64];
    QByteArrayView text;
    if (type == SQLITE_NULL) {
        // A null writes empty text, which blanks whatever the previous row left in the field.
        text = {};
    } else if (column.kind == Kind::Decimal && column.scale >= 0) {
        if (type != SQLITE_INTEGER && type != SQLITE_FLOAT)
            return false;
        // Formatted as values() does, so that ties and negative zero come out alike.
        writeDecimal(record, index, value.real(), column.scale);
        return true;
    } else if (type == SQLITE_INTEGER) {
        // An integer in a text column becomes its digits, so 42 writes "42"; 64 characters hold
        // any qint64.
        const auto end = std::to_chars(digits, digits + sizeof digits, value.integer()).ptr;
        text = QByteArrayView(digits, end - digits);
    } else if (type == SQLITE_TEXT) {
        text = value.text();
        if (!isAscii(text))
            return false;
    } else {
        return false;
    }
    record.writeText(index, text);
    return true;
}
