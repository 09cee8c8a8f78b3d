#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QStringView>

// The byte-level encodings of fields, shared by TBsParm and FieldCodec. Failures throw
// WireError: text that is no number (conversion), a value that does not fit (range
// check), a field whose bytes contradict its length (invalid message).
class FieldBytes
{
public:
    // Width of a number field (2, 4 or 8); 0 for other kinds.
    static int numberWidth(int remoteType);

    // A signed decimal integer: leading blanks, an optional sign, digits, nothing else.
    static qint64 parseInteger(QByteArrayView text);
    static QByteArray decimalText(qint64 value);
    // The value when it fits a signed integer of that many bytes.
    static qint64 checkedWidth(qint64 value, qsizetype bytes);

    // A big-endian two's complement integer as long as the bytes (any length; beyond 8
    // the leading bytes must only extend the sign).
    static qint64 readBigEndian(QByteArrayView bytes);
    static void writeBigEndian(char *field, qsizetype length, qint64 value);

    // Text travels one byte a character: the position of the first character beyond
    // Latin-1, which has no byte; -1 when there is none.
    static qsizetype firstBeyondLatin1(QStringView text);

    // The bytes before the first zero byte.
    static QByteArrayView upToZero(QByteArrayView bytes);

    // The n text bytes of a VChar field of remoteLength bytes.
    static QByteArrayView vcharText(const char *field, qsizetype remoteLength);
    // Writes a VChar field: length then text, zeros after it; returns true when the text
    // had to be cut to the field.
    static bool writeVChar(char *field, qsizetype remoteLength, QByteArrayView text);
    // Writes a Char or Byte field: filled with the pad byte when the text is shorter,
    // the text copied to its start; returns true when the text had to be cut.
    static bool writePadded(char *field, qsizetype remoteLength, QByteArrayView text, char pad);
};
