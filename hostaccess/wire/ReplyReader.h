#pragma once

#include "hostaccess/wire/FieldDescription.h"
#include "hostaccess/wire/WireResult.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

// A record description (reply type 2, or 7 with a record format name).
struct RecordDescription
{
    QString formatName; // trimmed; empty for type 2
    QList<FieldDescription> fields;

    // Sum of the fields' remote lengths.
    int recordLength() const;
};

// A server message (reply type 6).
struct ServerMessage
{
    qint16 code = 0;
    QString text;
};

// The client's reading of a reply (already expanded): header, then the body from
// offset 16. Every count and length is checked against what the message holds.
//   0 length(Short)  2 flag(Short)  4..9 not read  10 type(Short)  12..15 not read
class ReplyReader
{
public:
    // The reply type; fails when the message is shorter than the header or its length
    // field does not match its size.
    static WireResult<int> replyType(QByteArrayView message);

    // Type 2 or 7. Fails on a negative count, fields past the end, a field whose kind
    // and length make no field, or a record longer than a message can hold.
    static WireResult<RecordDescription> recordDescription(QByteArrayView message);
    // Type 6: the code and the VChar text.
    static WireResult<ServerMessage> serverMessage(QByteArrayView message);
    // Type 5: the call's data area (the body).
    static WireResult<QByteArray> endOfCallData(QByteArrayView message);
};
