#pragma once

#include <QtGlobal>

// Sizes and codes of the host protocol, shared by the client and the host simulator.
namespace Wire {

// The client builds a request in a buffer of this size; a longer request is refused.
constexpr int RequestBufferSize = 32765;
// A reply, once expanded, must fit a buffer of this size.
constexpr int ReceiveBufferSize = 32766;
// The largest value of the Short length field.
constexpr int MaxMessageLength = 32767;

// Length (Short) and compression flag (Short) that start every message.
constexpr int FrameHeaderLength = 4;
// Header of a reply; the body starts here.
constexpr int ReplyHeaderLength = 16;
// Fixed part of a call request, before the program name.
constexpr int RequestHeaderLength = 18;
// Field, parameter and record format names: blank padded, never zero terminated.
constexpr int NameLength = 12;
// One entry of a parameter or record description: name, remote type, remote length.
constexpr int FieldEntryLength = NameLength + 2 + 2;
// The largest offset a field may start at.
constexpr int MaxFieldOffset = 32766;

constexpr qint16 CompressedFlag = 1;
constexpr qint16 CallRequestType = 1;

enum ReplyType : qint16 {
    RecordDescriptionReply = 2,
    DataRecordsReply = 3,
    EndOfCallReply = 5,
    ServerMessageReply = 6,
    NamedRecordDescriptionReply = 7,
};

// The caller's variable behind a parameter or field.
enum LocalKind : qint16 {
    LocalNone = 0,
    LocalString = 1,   // QString, one character per byte
    LocalShort = 2,    // qint16
    LocalLong = 3,     // qint32
    LocalChar = 4,     // char array of the local length
    LocalByte = 6,     // byte (char) array of the local length
    LocalCStr = 7,     // char buffer of the local length holding zero-terminated text
    LocalLongLong = 8, // qint64
};

// The field that carries a value in a message.
enum RemoteKind : qint16 {
    RemoteNone = 0,
    RemoteVChar = 101,    // Short length n then n bytes; the remote length counts the 2 length bytes
    RemoteShort = 102,
    RemoteLong = 103,
    RemoteChar = 104,     // blank padded
    RemoteByte = 106,     // zero padded
    RemoteLongLong = 108,
};

enum Usage : qint16 {
    UsageIn = 1,    // sent, never read back
    UsageOut = 2,   // read back from the end-of-call reply and from data records
    UsageInOut = 3,
};

} // namespace Wire
