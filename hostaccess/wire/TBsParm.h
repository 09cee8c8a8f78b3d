#pragma once

#include "hostaccess/wire/WireConstants.h"

#include <QByteArray>

// One parameter of a host call, or one field of a returned record: the caller's
// variable (local kind, length, address) and the field that carries it in a message
// (remote kind, length, offset), with the conversion chosen from the two kinds.
//
// Variables by local kind: String QString*, Short qint16*, Long qint32*, LongLong
// qint64*, Char and Byte a char array of iLclLen bytes, CStr a char buffer of iLclLen
// bytes (its size: decoding never writes more than that, terminator included).
//
// A number exchanged with a Byte field, or a Byte array exchanged with a number
// field, travels as a big-endian two's complement integer as long as the field (or
// the array): 1 as a Short into a Byte field of 4 is 00 00 00 01, -1 is FF FF FF FF.
// A value that does not fit fails with the range check.
//
// Failures: text that is no number and values that do not fit throw WireError (the
// call is abandoned); a text cut to its field and the internal errors of an unknown
// kind or code are shown through WireMessages and the call carries on.
// Names: PascalCase ones are the system's own and kept as it names them; camelCase
// functions and m_ members are ours.
class TBsParm
{
public:
    QByteArray iName = QByteArray(Wire::NameLength, ' '); // 12 bytes, blank padded
    qint16 iLclType = Wire::LocalNone;
    qint16 iRmtType = Wire::RemoteNone;
    int iLclLen = 0; // up to 32768: a CStr buffer for the longest field and its terminator
    qint16 iRmtLen = 0;
    void *iLclBuf = nullptr; // the caller's variable; none for described fields
    qint16 iOffset = 0;
    qint16 iConv = 0;
    qint16 iUsage = 0;

    // Remote kind, remote length and conversion from the local kind alone.
    void SetDefaultConversion();
    // Conversion code from the local and remote kinds.
    void SetConversion();
    // Encodes the variable into its field at iOffset of a data area of areaSize bytes.
    void NetConvert(char *area, qsizetype areaSize) const;
    // Decodes the field at iOffset of a data area or record into the variable. A field
    // without a conversion throws, so that the call ends with one report rather than
    // one notice for every record.
    void Convert(const char *area, qsizetype areaSize) const;
    // Empties the variable of a field that the record does not carry: text empty (an
    // array blank or zero filled), a number 0.
    void clearVariable() const;

    // The remote kind that Convert() reads (a Byte field read as text is Char), or
    // RemoteNone when it has no conversion that can run.
    qint16 readKind() const;

    // The name without its padding blanks.
    QString name() const;
    bool isReadBack() const { return iUsage == Wire::UsageOut || iUsage == Wire::UsageInOut; }
};
