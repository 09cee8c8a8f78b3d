#pragma once

#include "hostaccess/wire/WireResult.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

// One remote field to or from a plain value, without a descriptor: what the host
// side needs to read a request's parameters and to write records and output
// parameters. The encodings are those of TBsParm (text is Latin-1, one byte per
// character; numbers big-endian; numbers in Byte fields as big-endian integers of the
// field's length).
class FieldCodec
{
public:
    // VChar: its n bytes; Char and Byte: the field's bytes up to the first zero byte
    // (trailing blanks kept); number fields: the signed decimal text.
    static WireResult<QString> decodeText(QByteArrayView field, int remoteType);
    // Number fields and Byte fields: the value; VChar and Char: the text read as a
    // signed decimal integer (trailing blanks are not part of a number).
    static WireResult<qint64> decodeNumber(QByteArrayView field, int remoteType);

    // A field of exactly remoteLength bytes. Text longer than a VChar, Char or Byte
    // field is cut to it, as a host database field would cut it; text into a number
    // field must be a number that fits.
    static WireResult<QByteArray> encodeText(const QString &text, int remoteType,
                                            int remoteLength);
    // Numbers into Char and VChar fields travel as their decimal text (cut to the
    // field); a number field or Byte field must hold the value.
    static WireResult<QByteArray> encodeNumber(qint64 value, int remoteType,
                                              int remoteLength);
    // Writes text into a Char field of remoteLength bytes in place: the bytes
    // encodeText gives such a field (Latin-1, a character beyond it as '?', cut to the
    // field, blank padded), without a copy of the text.
    static void writeChar(char *field, qsizetype remoteLength, QStringView text);

    // Whether a remote kind and length make a field (known kind, a number field of
    // its own width, a VChar of at least its 2 length bytes, no negative length).
    static bool isValidField(int remoteType, int remoteLength);
};
