#pragma once

#include "hostaccess/wire/FieldDescription.h"
#include "hostaccess/wire/WireResult.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// The host side: replies to a call, uncompressed (flag 0; Squish::squishReply
// compresses them). Header: length, flag, "REPLY ", type, four zero bytes.
class ReplyBuilder
{
public:
    // Type 2.
    static WireResult<QByteArray> recordDescription(const QList<FieldDescription> &fields);
    // Type 7 with a record format name (blank padded or cut to 12).
    static WireResult<QByteArray> recordDescription(const QString &formatName,
                                                    const QList<FieldDescription> &fields);

    // One record: each value encoded into its field (FieldCodec::encodeText), back to
    // back in description order. Fails when the counts differ or a value does not fit
    // a number field.
    static WireResult<QByteArray> record(const QList<FieldDescription> &fields,
                                         const QStringList &values);

    // Type 3 messages holding all the records, as many whole records in each as fit
    // the receive buffer. Fails when the records differ in length, are empty, or
    // one alone would not fit a message.
    static WireResult<QList<QByteArray>> dataRecords(const QList<QByteArray> &records);
    // The header of a type 3 message, to be followed by whole records appended to it
    // (at most ReceiveBufferSize bytes in all) and closed before it is sent: the same
    // bytes as dataRecords() gives, without a copy of each record.
    static QByteArray dataRecordsHeader();
    // Writes the message's length into its header.
    static void closeMessage(QByteArray &message);

    // Type 5 with the call's data area.
    static WireResult<QByteArray> endOfCall(const QByteArray &dataArea);

    // Type 6; a text too long for one message is cut to fit.
    static QByteArray serverMessage(qint16 code, const QString &text);

    // Any type with the given body (the simulator's unknown types and broken replies).
    static WireResult<QByteArray> reply(int type, const QByteArray &body);
};
