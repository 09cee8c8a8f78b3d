/*
 * Converts one parameter between its local variable, reached through an untyped pointer and a
 * local kind, and its bytes at a fixed offset in a data area, described by a remote kind and
 * length. SetDefaultConversion() and SetConversion() look up a code in a table keyed by the pair
 * of kinds. NetConvert() (local to area) and Convert() (area to local) run only when that code
 * still matches the current kinds and a variable is present. Values pass through a local text or a
 * local number, chosen by the remote kind, and are stored back through storeText() or
 * storeNumber(). Unsupported kinds and truncation are reported through WireMessages; bad offsets,
 * lengths and unsendable text throw WireError.
 */
#include "hostaccess/wire/TBsParm.h"

#include "hostaccess/wire/FieldBytes.h"
#include "hostaccess/wire/WireError.h"
#include "hostaccess/wire/WireMessages.h"

#include <QString>

#include <cstring>

using namespace Wire;

namespace {

// A conversion code and the pair of kinds it converts between. A CStr exchanged with a
// Byte field converts as with a Char field (51).
struct Conversion
{
    qint16 code;
    qint16 local;
    qint16 remote;
};

// Searched by kinds when a conversion is chosen and by code when it runs. LocalCStr has no row for
// RemoteByte; effectiveRemote() sends that pair to the Char row.
constexpr Conversion conversions[] = {
    {1, LocalString, RemoteVChar}, {2, LocalString, RemoteChar}, {3, LocalString, RemoteShort},
    {4, LocalString, RemoteLong}, {5, LocalString, RemoteByte}, {6, LocalString, RemoteLongLong},
    {10, LocalLong, RemoteVChar}, {11, LocalLong, RemoteChar}, {12, LocalLong, RemoteShort},
    {13, LocalLong, RemoteLong}, {14, LocalLong, RemoteByte}, {16, LocalLong, RemoteLongLong},
    {20, LocalShort, RemoteVChar}, {21, LocalShort, RemoteChar}, {22, LocalShort, RemoteShort},
    {23, LocalShort, RemoteLong}, {24, LocalShort, RemoteByte}, {26, LocalShort, RemoteLongLong},
    {30, LocalChar, RemoteVChar}, {31, LocalChar, RemoteChar}, {32, LocalChar, RemoteShort},
    {33, LocalChar, RemoteLong}, {34, LocalChar, RemoteByte}, {36, LocalChar, RemoteLongLong},
    {42, LocalByte, RemoteVChar}, {41, LocalByte, RemoteChar}, {43, LocalByte, RemoteShort},
    {44, LocalByte, RemoteLong}, {40, LocalByte, RemoteByte}, {46, LocalByte, RemoteLongLong},
    {50, LocalCStr, RemoteVChar}, {51, LocalCStr, RemoteChar}, {52, LocalCStr, RemoteShort},
    {53, LocalCStr, RemoteLong}, {56, LocalCStr, RemoteLongLong},
    {70, LocalLongLong, RemoteVChar}, {71, LocalLongLong, RemoteChar},
    {72, LocalLongLong, RemoteShort}, {73, LocalLongLong, RemoteLong},
    {74, LocalLongLong, RemoteByte}, {76, LocalLongLong, RemoteLongLong},
};

struct LocalRow
{
    qint16 local;
    const char *unsupportedRemote;
};

// One message per local kind, shown when its remote kind has no row. A local kind missing from
// this list is not supported at all.
constexpr LocalRow localRows[] = {
    {LocalString, "Internal error.  Unsupported string conversion required."},
    {LocalLong, "Internal error.  Unsupported long integer conversion required."},
    {LocalShort, "Internal error.  Unsupported short integer conversion required."},
    {LocalChar, "Internal error.  Unsupported character array conversion required."},
    {LocalByte, "Internal error.  Unsupported byte string conversion required."},
    {LocalCStr, "Internal error.  Unsupported null terminated string conversion required."},
    {LocalLongLong, "Internal error.  Unsupported long integer conversion required."},
};

const QString stringTruncated = QStringLiteral("String truncated during transmission to the server.");
const QString byteStringTruncated = QStringLiteral("Byte string truncated during transmission to the server.");

qint16 effectiveRemote(qint16 local, qint16 remote)
{
    // Both the choice of a code and its later check go through this mapping, so the CStr/Byte pair
    // passes both.
    return local == LocalCStr && remote == RemoteByte ? qint16(RemoteChar) : remote;
}

const Conversion *conversionByKinds(qint16 local, qint16 remote)
{
    for (const Conversion &c : conversions)
        if (c.local == local && c.remote == effectiveRemote(local, remote))
            return &c;
    return nullptr;
}

const Conversion *conversionByCode(qint16 code)
{
    for (const Conversion &c : conversions)
        if (c.code == code)
            return &c;
    return nullptr;
}

const LocalRow *localRow(qint16 local)
{
    for (const LocalRow &row : localRows)
        if (row.local == local)
            return &row;
    return nullptr;
}

bool isArray(qint16 local)
{
    return local == LocalChar || local == LocalByte;
}

bool isNumber(qint16 local)
{
    return local == LocalShort || local == LocalLong || local == LocalLongLong;
}

// Any kind other than Short or Long yields 8; callers pass only number kinds.
int localWidth(qint16 local)
{
    switch (local) {
    case LocalShort:
        return 2;
    case LocalLong:
        return 4;
    default:
        return 8;
    }
}

} // namespace

QString TBsParm::name() const
{
    // The stored name is blank padded; trimming gives the form used in messages.
    return QString::fromLatin1(iName).trimmed();
}

void TBsParm::SetDefaultConversion()
{
    // Numbers get the remote number kind of their own width; for example, LocalLong becomes
    // RemoteLong of 4 bytes. Text and arrays keep their local length as their remote length. Every
    // pair chosen here has a row in the table, so the lookup at the end always finds one.
    switch (iLclType) {
    case LocalNone:
        iRmtType = RemoteNone;
        iRmtLen = 0;
        iConv = 0;
        return;
    case LocalShort:
    case LocalLong:
    case LocalLongLong:
        iRmtType = iLclType == LocalShort ? RemoteShort
                 : iLclType == LocalLong  ? RemoteLong
                                          : RemoteLongLong;
        iRmtLen = qint16(localWidth(iLclType));
        break;
    case LocalString:
    case LocalCStr:
        iRmtType = RemoteVChar;
        iRmtLen = qint16(iLclLen);
        break;
    case LocalChar:
        iRmtType = RemoteChar;
        iRmtLen = qint16(iLclLen);
        break;
    case LocalByte:
        iRmtType = RemoteByte;
        iRmtLen = qint16(iLclLen);
        break;
    default:
        // For an unknown kind, the remote kind, length and code are left as they were.
        WireMessages::show(QStringLiteral("Internal error calculating remote data type.  Unknown type."));
        return;
    }
    iConv = conversionByKinds(iLclType, iRmtType)->code;
}

void TBsParm::SetConversion()
{
    // RemoteNone clears the code whatever the local kind. LocalNone returns with the code left
    // unchanged.
    if (iRmtType == RemoteNone) {
        iConv = 0;
        return;
    }
    if (iLclType == LocalNone)
        return;
    const LocalRow *row = localRow(iLclType);
    // On either failure, the message is shown and the earlier code stays. usableConversion()
    // rejects that code later if it no longer matches the kinds.
    if (!row) {
        WireMessages::show(QStringLiteral("Internal error.  Unsupported data type."));
        return;
    }
    const Conversion *conversion = conversionByKinds(iLclType, iRmtType);
    if (!conversion) {
        WireMessages::show(QString::fromLatin1(row->unsupportedRemote));
        return;
    }
    iConv = conversion->code;
}

namespace {

// A String's bytes, one a character. A character beyond Latin-1 would reach the host
// as "?" in place of what was typed: the call is not sent.
QByteArray latin1Text(const TBsParm &parm, const QString &text)
{
    const qsizetype at = FieldBytes::firstBeyondLatin1(text);
    if (at < 0)
        return text.toLatin1();
    // When the first character outside Latin-1 is a surrogate pair, both code units are quoted so
    // the message shows the whole character. The position counts from 1.
    const qsizetype length = text.at(at).isHighSurrogate() && at + 1 < text.size() ? 2 : 1;
    throw WireError(QStringLiteral("Parameter %1 holds the character \"%2\" at position %3, which the AS/400 "
                                   "cannot take.  Nothing was sent.")
                        .arg(parm.name(), text.mid(at, length))
                        .arg(at + 1));
}

// The variable as text: a String's bytes, a CStr up to its terminator (never past its
// buffer), an array up to its length or first zero byte, a number as decimal text.
QByteArray localText(const TBsParm &parm)
{
    const char *buffer = static_cast<const char *>(parm.iLclBuf);
    switch (parm.iLclType) {
    case LocalString:
        return latin1Text(parm, *static_cast<const QString *>(parm.iLclBuf));
    case LocalCStr:
        // With a positive local length, the terminator is searched for no further than that
        // length. With a length of 0, the text runs to the terminator.
        return QByteArray(buffer, qsizetype(parm.iLclLen > 0 ? strnlen(buffer, size_t(parm.iLclLen))
                                                             : strlen(buffer)));
    case LocalChar:
    case LocalByte:
        // Arrays are read up to their first zero byte within their local length.
        return FieldBytes::upToZero(QByteArrayView(buffer, parm.iLclLen)).toByteArray();
    case LocalShort:
        return FieldBytes::decimalText(*static_cast<const qint16 *>(parm.iLclBuf));
    case LocalLong:
        return FieldBytes::decimalText(*static_cast<const qint32 *>(parm.iLclBuf));
    default:
        return FieldBytes::decimalText(*static_cast<const qint64 *>(parm.iLclBuf));
    }
}

// The variable as a number: numbers as they are, a Byte array as a big-endian
// integer, text read as a decimal integer.
qint64 localNumber(const TBsParm &parm)
{
    // A Byte array is read as a big-endian integer over its local length. String, CStr and Char
    // variables are parsed as decimal text.
    switch (parm.iLclType) {
    case LocalShort:
        return *static_cast<const qint16 *>(parm.iLclBuf);
    case LocalLong:
        return *static_cast<const qint32 *>(parm.iLclBuf);
    case LocalLongLong:
        return *static_cast<const qint64 *>(parm.iLclBuf);
    case LocalByte:
        return FieldBytes::readBigEndian(
            QByteArrayView(static_cast<const char *>(parm.iLclBuf), parm.iLclLen));
    default:
        return FieldBytes::parseInteger(localText(parm));
    }
}

void storeNumber(const TBsParm &parm, qint64 value)
{
    // The value goes through FieldBytes::checkedWidth() for 2, 4 or 8 bytes before the narrowing
    // cast.
    value = FieldBytes::checkedWidth(value, localWidth(parm.iLclType));
    switch (parm.iLclType) {
    case LocalShort:
        *static_cast<qint16 *>(parm.iLclBuf) = qint16(value);
        break;
    case LocalLong:
        *static_cast<qint32 *>(parm.iLclBuf) = qint32(value);
        break;
    default:
        *static_cast<qint64 *>(parm.iLclBuf) = value;
        break;
    }
}

// Stores a field's text (or a number field's decimal text) into a text variable.
void storeText(const TBsParm &parm, QByteArrayView text)
{
    char *buffer = static_cast<char *>(parm.iLclBuf);
    switch (parm.iLclType) {
    case LocalString:
        *static_cast<QString *>(parm.iLclBuf) = QString::fromLatin1(FieldBytes::upToZero(text));
        break;
    case LocalCStr:
        if (parm.iLclLen > 0) {
            // One byte is kept for the terminator. Example: local length 5 and text HELLO WORLD
            // store HELL and a zero. A local length of 0 stores nothing, not even the terminator.
            const qsizetype kept = qMin(text.size(), qsizetype(parm.iLclLen) - 1);
            if (kept > 0)
                std::memcpy(buffer, text.data(), size_t(kept));
            buffer[kept] = '\0';
        }
        break;
    default:
        // Char arrays are padded to their local length with blanks, Byte arrays with zero bytes.
        FieldBytes::writePadded(buffer, parm.iLclLen, text, parm.iLclType == LocalByte ? '\0' : ' ');
        break;
    }
}

void showTruncated(bool truncated, bool asBytes)
{
    if (truncated)
        WireMessages::show(asBytes ? byteStringTruncated : stringTruncated);
}

// The conversion of a parameter that may run: its code known and matching its kinds,
// and a variable to convert.
const Conversion *usableConversion(const TBsParm &parm)
{
    // Matching the code's kinds against the current ones rejects a code left over from before a
    // kind changed. A parameter without a variable is rejected too.
    const Conversion *conversion = conversionByCode(parm.iConv);
    if (!conversion || !parm.iLclBuf || conversion->local != parm.iLclType
        || conversion->remote != effectiveRemote(parm.iLclType, parm.iRmtType))
        return nullptr;
    return conversion;
}

bool fieldFits(const TBsParm &parm, qsizetype areaSize)
{
    // A negative offset or length, or an offset past MaxFieldOffset, throws a range check in
    // either direction. A field that merely ends past the area returns false, so each caller
    // reports it in its own way. Example: offset 10 with length 4 fits an area of 14 bytes but not
    // one of 13.
    if (parm.iOffset < 0 || parm.iOffset > MaxFieldOffset || parm.iRmtLen < 0)
        throw WireError::rangeCheck();
    return parm.iOffset + qsizetype(parm.iRmtLen) <= areaSize;
}

int checkedNumberWidth(const TBsParm &parm, qint16 remote)
{
    const int width = FieldBytes::numberWidth(remote);
    if (parm.iRmtLen < width)
        throw WireError::rangeCheck();
    return width;
}

} // namespace

void TBsParm::NetConvert(char *area, qsizetype areaSize) const
{
    const Conversion *conversion = usableConversion(*this);
    // Unlike Convert(), a missing conversion is only reported, and the field's bytes stay as the
    // caller prepared them.
    if (!conversion) {
        WireMessages::show(QStringLiteral("Internal error.  Conversion routine missing."));
        return;
    }
    if (!fieldFits(*this, areaSize))
        throw WireError::rangeCheck();
    char *field = area + iOffset;
    const bool array = isArray(iLclType);
    const bool byteArray = iLclType == LocalByte;
    switch (conversion->remote) {
    case RemoteVChar: {
        // An array travels with its whole length, zero bytes after its text.
        const QByteArray text = localText(*this);
        // An array is padded with zeros to its whole local length. Truncation is reported only
        // when the text itself is longer than iRmtLen - 2, so cutting only an array's zero padding
        // stays silent.
        const bool cut = FieldBytes::writeVChar(field, iRmtLen,
                                                array ? text.leftJustified(iLclLen, '\0') : text);
        showTruncated(cut && text.size() > iRmtLen - 2, byteArray);
        break;
    }
    case RemoteChar:
        showTruncated(FieldBytes::writePadded(field, iRmtLen, localText(*this), ' '), byteArray);
        break;
    case RemoteByte:
        // A number is written big-endian across the whole remote length. Text is padded with zeros
        // for arrays and with blanks for String and CStr.
        if (isNumber(iLclType))
            FieldBytes::writeBigEndian(field, iRmtLen, localNumber(*this));
        else
            showTruncated(FieldBytes::writePadded(field, iRmtLen, localText(*this), array ? '\0' : ' '),
                          array);
        break;
    default:
        // The remaining remote kinds are numbers. Their width comes from the remote kind, and the
        // remote length must be at least that wide.
        FieldBytes::writeBigEndian(field, checkedNumberWidth(*this, conversion->remote),
                                   localNumber(*this));
        break;
    }
}

void TBsParm::clearVariable() const
{
    // With no variable or an unknown kind, nothing is stored. Numbers become 0 and text becomes
    // empty: a CStr gets a terminator in its first byte, and an array is padded across its whole
    // length.
    if (!iLclBuf || !localRow(iLclType))
        return;
    if (isNumber(iLclType))
        storeNumber(*this, 0);
    else
        storeText(*this, {});
}

qint16 TBsParm::readKind() const
{
    const Conversion *conversion = usableConversion(*this);
    return conversion ? conversion->remote : qint16(RemoteNone);
}

void TBsParm::Convert(const char *area, qsizetype areaSize) const
{
    const Conversion *conversion = usableConversion(*this);
    // Reading throws where writing only reports, so a record is not half decoded into variables
    // silently.
    if (!conversion)
        throw WireError(QStringLiteral("Internal error.  Network to local conversion routine missing."));
    if (!fieldFits(*this, areaSize))
        throw WireError::invalidMessage(QStringLiteral("a field past the end of its record"));
    const char *field = area + iOffset;
    const int width = FieldBytes::numberWidth(conversion->remote);
    // A positive width marks a numeric remote kind; a field longer than that width is read only
    // for its first width bytes.
    if (width > 0) {
        if (iRmtLen < width)
            throw WireError::invalidMessage(QStringLiteral("a number field shorter than its type"));
        const qint64 value = FieldBytes::readBigEndian(QByteArrayView(field, width));
        // A number variable is checked for its width. A Byte array receives the value big-endian
        // across its local length; the other text kinds get decimal text.
        if (isNumber(iLclType))
            storeNumber(*this, value);
        else if (iLclType == LocalByte)
            FieldBytes::writeBigEndian(static_cast<char *>(iLclBuf), iLclLen, value);
        else
            storeText(*this, FieldBytes::decimalText(value));
        return;
    }
    // VChar text comes through FieldBytes::vcharText(); Char and Byte fields supply all iRmtLen
    // raw bytes.
    const QByteArrayView text = conversion->remote == RemoteVChar
                                    ? FieldBytes::vcharText(field, iRmtLen)
                                    : QByteArrayView(field, iRmtLen);
    // Text variables take the bytes as they are. A number from a Byte field is read big-endian
    // over its whole remote length; from a text field, it is parsed as decimal.
    if (!isNumber(iLclType))
        storeText(*this, text);
    else if (conversion->remote == RemoteByte)
        storeNumber(*this, FieldBytes::readBigEndian(text));
    else
        storeNumber(*this, FieldBytes::parseInteger(text));
}
