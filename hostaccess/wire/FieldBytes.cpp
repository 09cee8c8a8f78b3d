/*
 * Moves single field values between their host byte form and C++ values. It handles big-endian
 * integers of any width with range checks, decimal text, VChar fields and padded text fields.
 * Failures throw WireError. The text writers cut the text to fit the field and return true when
 * they did.
 */
#include "hostaccess/wire/FieldBytes.h"

#include "hostaccess/wire/WireConstants.h"
#include "hostaccess/wire/WireError.h"

#include <QtEndian>

#include <cstring>
#include <limits>

int FieldBytes::numberWidth(int remoteType)
{
    // The byte width of each integer remote type; any other type gives 0.
    switch (remoteType) {
    case Wire::RemoteShort:
        return 2;
    case Wire::RemoteLong:
        return 4;
    case Wire::RemoteLongLong:
        return 8;
    default:
        return 0;
    }
}

// Accepts leading blanks, one optional sign and then digits only. Anything else, or no digits at
// all, throws.
qint64 FieldBytes::parseInteger(QByteArrayView text)
{
    qsizetype i = 0;
    while (i < text.size() && text[i] == ' ')
        ++i;
    const bool negative = i < text.size() && text[i] == '-';
    if (i < text.size() && (text[i] == '-' || text[i] == '+'))
        ++i;
    if (i == text.size())
        throw WireError::conversion(text.toByteArray());
    // Accumulated negatively so that the smallest value parses too.
    qint64 value = 0;
    constexpr qint64 lowest = std::numeric_limits<qint64>::min();
    for (; i < text.size(); ++i) {
        const char c = text[i];
        // Refuses any digit that would take the value past the smallest qint64. Example: "-12"
        // builds -1 and then -12 and returns that; "12" builds -12 and returns 12.
        if (c < '0' || c > '9' || value < (lowest + (c - '0')) / 10)
            throw WireError::conversion(text.toByteArray());
        value = value * 10 - (c - '0');
    }
    // The smallest value has no positive counterpart, so without a minus sign it is out of range.
    if (!negative && value == lowest)
        throw WireError::conversion(text.toByteArray());
    return negative ? value : -value;
}

QByteArray FieldBytes::decimalText(qint64 value)
{
    return QByteArray::number(value);
}

qint64 FieldBytes::checkedWidth(qint64 value, qsizetype bytes)
{
    if (bytes >= 8)
        return value;
    // Example: 2 bytes give a limit of 32768, so -32768 to 32767 pass. A width of 0 allows only 0.
    const qint64 limit = bytes <= 0 ? 0 : qint64(1) << (8 * bytes - 1);
    if (value < -limit || value > limit - 1 || (bytes <= 0 && value != 0))
        throw WireError::rangeCheck();
    return value;
}

qint64 FieldBytes::readBigEndian(QByteArrayView bytes)
{
    if (bytes.isEmpty())
        return 0;
    // Bytes beyond the last eight must all repeat the sign of the low eight, or the value would
    // not fit in 64 bits.
    const qsizetype extra = qMax<qsizetype>(0, bytes.size() - 8);
    const QByteArrayView low = bytes.sliced(extra);
    const char sign = (low[0] & 0x80) ? char(0xFF) : char(0);
    for (qsizetype i = 0; i < extra; ++i)
        if (bytes[i] != sign)
            throw WireError::rangeCheck();
    // Starting from all ones sign-extends a negative field shorter than eight bytes; for example,
    // FF FE reads as -2.
    quint64 value = sign ? ~quint64(0) : 0;
    for (char byte : low)
        value = (value << 8) | quint8(byte);
    return qint64(value);
}

void FieldBytes::writeBigEndian(char *field, qsizetype length, qint64 value)
{
    checkedWidth(value, length);
    const char sign = value < 0 ? char(0xFF) : char(0);
    for (qsizetype i = 0; i < length; ++i) {
        const qsizetype shift = 8 * (length - 1 - i);
        // Bytes above bit 63 take the sign. For example, -2 written into two bytes gives FF FE.
        field[i] = shift >= 64 ? sign : char(quint64(value) >> shift);
    }
}

qsizetype FieldBytes::firstBeyondLatin1(QStringView text)
{
    for (qsizetype at = 0; at < text.size(); ++at) {
        if (text[at].unicode() > 0xFF)
            return at;
    }
    return -1;
}

QByteArrayView FieldBytes::upToZero(QByteArrayView bytes)
{
    const qsizetype zero = bytes.indexOf('\0');
    // With no zero byte, the whole view is kept.
    return zero < 0 ? bytes : bytes.first(zero);
}

QByteArrayView FieldBytes::vcharText(const char *field, qsizetype remoteLength)
{
    // The field must start with a 2-byte length, and the text must fit in the rest. The caller
    // must supply remoteLength bytes at field.
    if (remoteLength < 2)
        throw WireError::invalidMessage(QStringLiteral("a VChar field shorter than its length"));
    const qint16 length = qFromBigEndian<qint16>(field);
    if (length < 0 || length > remoteLength - 2)
        throw WireError::invalidMessage(
            QStringLiteral("a text of %1 bytes in a field of %2").arg(length).arg(remoteLength));
    return QByteArrayView(field + 2, length);
}

bool FieldBytes::writeVChar(char *field, qsizetype remoteLength, QByteArrayView text)
{
    if (remoteLength < 2)
        throw WireError::rangeCheck();
    // Example: 12 bytes written into a field of 10 keep 8, and true reports the cut. After a
    // shorter text, the rest of the field is zero-filled.
    const qsizetype kept = qMin(text.size(), remoteLength - 2);
    qToBigEndian(qint16(kept), field);
    if (kept > 0)
        std::memcpy(field + 2, text.data(), size_t(kept));
    std::memset(field + 2 + kept, 0, size_t(remoteLength - 2 - kept));
    return kept < text.size();
}

bool FieldBytes::writePadded(char *field, qsizetype remoteLength, QByteArrayView text, char pad)
{
    const qsizetype kept = qMin(text.size(), remoteLength);
    // The pad character fills the field after the kept text, and a text that had to be cut returns
    // true.
    std::memset(field + kept, pad, size_t(remoteLength - kept));
    if (kept > 0)
        std::memcpy(field, text.data(), size_t(kept));
    return kept < text.size();
}
