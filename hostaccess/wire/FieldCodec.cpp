/*
 * Converts one remote field between its wire bytes and a QString or qint64. Each of the four
 * conversions first checks the kind and length with isValidField, then runs the FieldBytes work
 * inside attempt, which turns a thrown WireError into a failed WireResult carrying its text.
 * Text-like kinds are built by encodedBytes (VChar, or padded Char and Byte) and number kinds by
 * encodedInteger. writeChar is the one in-place writer; it never fails and does not touch
 * FieldBytes.
 */
#include "hostaccess/wire/FieldCodec.h"

#include "hostaccess/wire/FieldBytes.h"
#include "hostaccess/wire/WireConstants.h"
#include "hostaccess/wire/WireError.h"

#include <cstring>

using namespace Wire;

namespace {

// The failure text all four conversions give when isValidField rejects the kind and length.
QString unsupportedText(int remoteType, int remoteLength)
{
    return QStringLiteral("Unsupported field of remote type %1 and length %2.")
        .arg(remoteType)
        .arg(remoteLength);
}

// Runs an encoding or decoding that may throw and returns its value or its text.
template <typename T, typename F>
WireResult<T> attempt(F &&work)
{
    // Only WireError is turned into a failure; any other exception passes on to the caller.
    try {
        return work();
    } catch (const WireError &error) {
        return WireResult<T>::failure(error.text());
    }
}

// The field starts as zeros, so a VChar's bytes after its text stay zero; Char fields are padded
// with blanks and every other kind with zero bytes. For example, "AB" into a Char of 4 gives "AB"
// and two blanks.
QByteArray encodedBytes(QByteArrayView text, int remoteType, int remoteLength)
{
    QByteArray field(remoteLength, '\0');
    if (remoteType == RemoteVChar)
        FieldBytes::writeVChar(field.data(), remoteLength, text);
    else
        FieldBytes::writePadded(field.data(), remoteLength, text,
                                remoteType == RemoteChar ? ' ' : '\0');
    return field;
}

// For number kinds isValidField has already made remoteLength the kind's width; Byte fields reach
// here at whatever length they have.
QByteArray encodedInteger(qint64 value, int remoteLength)
{
    QByteArray field(remoteLength, '\0');
    FieldBytes::writeBigEndian(field.data(), remoteLength, value);
    return field;
}

} // namespace

void FieldCodec::writeChar(char *field, qsizetype remoteLength, QStringView text)
{
    // Characters past the field are dropped, and one above U+00FF becomes '?'. For example, "Zoë"
    // into 5 bytes gives 'Z', 'o', 0xEB, then two blanks.
    const qsizetype kept = qMin(text.size(), remoteLength);
    for (qsizetype i = 0; i < kept; ++i) {
        const char16_t c = text[i].unicode();
        field[i] = c < 0x100 ? char(c) : '?';
    }
    // The qMin keeps this count non-negative for any non-negative remoteLength.
    std::memset(field + kept, ' ', size_t(remoteLength - kept));
}

bool FieldCodec::isValidField(int remoteType, int remoteLength)
{
    if (remoteLength < 0)
        return false;
    // A VChar needs its 2 length bytes; one of exactly 2 holds only empty text.
    if (remoteType == RemoteVChar)
        return remoteLength >= 2;
    // numberWidth gives 0 for every kind that is not a number, so those pass at any non-negative
    // length, 0 included; a number kind must match its width exactly.
    const int width = FieldBytes::numberWidth(remoteType);
    return width == 0 || remoteLength == width;
}

WireResult<QString> FieldCodec::decodeText(QByteArrayView field, int remoteType)
{
    if (!isValidField(remoteType, int(field.size())))
        return WireResult<QString>::failure(unsupportedText(remoteType, int(field.size())));
    return attempt<QString>([&]() -> QString {
        // Char, Byte and any other accepted kind fall to the default branch: the bytes up to the
        // first zero, trailing blanks kept.
        switch (remoteType) {
        case RemoteVChar:
            return QString::fromLatin1(FieldBytes::vcharText(field.data(), field.size()));
        case RemoteShort:
        case RemoteLong:
        case RemoteLongLong:
            return QString::fromLatin1(FieldBytes::decimalText(FieldBytes::readBigEndian(field)));
        default:
            return QString::fromLatin1(FieldBytes::upToZero(field));
        }
    });
}

WireResult<qint64> FieldCodec::decodeNumber(QByteArrayView field, int remoteType)
{
    if (!isValidField(remoteType, int(field.size())))
        return WireResult<qint64>::failure(unsupportedText(remoteType, int(field.size())));
    return attempt<qint64>([&]() -> qint64 {
        switch (remoteType) {
        case RemoteVChar:
            // A VChar is parsed from its n text bytes only, a Char from all its bytes; Byte and
            // number fields are read as big-endian integers of the field's length.
            return FieldBytes::parseInteger(FieldBytes::vcharText(field.data(), field.size()));
        case RemoteChar:
            return FieldBytes::parseInteger(field);
        default:
            return FieldBytes::readBigEndian(field);
        }
    });
}

WireResult<QByteArray> FieldCodec::encodeText(const QString &text, int remoteType, int remoteLength)
{
    if (!isValidField(remoteType, remoteLength))
        return WireResult<QByteArray>::failure(unsupportedText(remoteType, remoteLength));
    // The Latin-1 conversion happens before attempt. A number kind parses the text and writes the
    // value; every other kind gets the bytes cut or padded to the field.
    const QByteArray bytes = text.toLatin1();
    return attempt<QByteArray>([&]() -> QByteArray {
        if (FieldBytes::numberWidth(remoteType) > 0)
            return encodedInteger(FieldBytes::parseInteger(bytes), remoteLength);
        return encodedBytes(bytes, remoteType, remoteLength);
    });
}

WireResult<QByteArray> FieldCodec::encodeNumber(qint64 value, int remoteType, int remoteLength)
{
    if (!isValidField(remoteType, remoteLength))
        return WireResult<QByteArray>::failure(unsupportedText(remoteType, remoteLength));
    return attempt<QByteArray>([&]() -> QByteArray {
        // The decimal text is cut to the field like any text, so -1234 into a Char of 3 gives
        // "-12".
        if (remoteType == RemoteVChar || remoteType == RemoteChar)
            return encodedBytes(FieldBytes::decimalText(value), remoteType, remoteLength);
        return encodedInteger(value, remoteLength);
    });
}
