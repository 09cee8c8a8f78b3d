/*
 * Builds the host side's replies. header() lays out the length, flag, "REPLY ", type and four zero
 * bytes. message() appends a body and writes the total size into the first Short. The description,
 * record and data-record builders check fields with FieldCodec and keep each body within MaxBody,
 * the receive buffer less the header, which is the same bound ReplyReader applies to record
 * lengths. dataRecordsHeader and closeMessage let a caller assemble a type 3 message itself.
 */
#include "hostaccess/wire/ReplyBuilder.h"

#include "hostaccess/wire/ByteWriter.h"
#include "hostaccess/wire/FieldCodec.h"
#include "hostaccess/wire/WireConstants.h"

#include <QtEndian>

using namespace Wire;

namespace {

// The most body bytes one reply can carry after its header.
constexpr int MaxBody = ReceiveBufferSize - ReplyHeaderLength;

QByteArray header(int type)
{
    ByteWriter writer(ReplyHeaderLength);
    // Left zero here; message() or closeMessage() fills it in once the body is known.
    writer.writeShort(0); // the total length, set by the caller
    // The flag: 0 for an uncompressed reply.
    writer.writeShort(0);
    writer.writeBytes("REPLY ");
    writer.writeShort(qint16(type));
    writer.writeLong(0);
    return writer.bytes();
}

QByteArray message(int type, const QByteArray &body)
{
    ByteWriter writer(ReceiveBufferSize);
    writer.writeBytes(header(type));
    writer.writeBytes(body);
    // Only now is the full size known; it goes into the first Short, where ReplyReader::replyType
    // expects it to equal the message's size.
    writer.putShort(0, qint16(writer.size()));
    return writer.bytes();
}

QString tooLongText(const QString &what, qsizetype length)
{
    return QStringLiteral("%1 of %2 bytes does not fit a reply (at most %3).").arg(what).arg(length).arg(MaxBody);
}

// For type 2 formatName is empty, so the body starts with the field count; for type 7 it starts
// with the 12-byte padded name.
WireResult<QByteArray> description(int type, const QByteArray &formatName,
                                   const QList<FieldDescription> &fields)
{
    ByteWriter body(MaxBody);
    body.writeBytes(formatName);
    body.writeShort(qint16(qMin<qsizetype>(fields.size(), MaxBody)));
    qint64 recordLength = 0;
    for (const FieldDescription &field : fields) {
        if (!FieldCodec::isValidField(field.remoteType, field.remoteLength))
            return WireResult<QByteArray>::failure(
                QStringLiteral("Field %1 has no valid type and length.").arg(field.trimmedName()));
        body.writeName(field.name);
        body.writeShort(field.remoteType);
        body.writeShort(field.remoteLength);
        recordLength += field.remoteLength;
    }
    // An overflow means the field entries alone did not fit MaxBody; the reported length counts
    // only the entries.
    if (body.overflowed())
        return WireResult<QByteArray>::failure(tooLongText(QStringLiteral("A record description"),
                                                           qint64(fields.size()) * FieldEntryLength));
    // Checked apart from the description's own size because the records themselves travel in type
    // 3 messages under the same limit.
    if (recordLength > MaxBody)
        return WireResult<QByteArray>::failure(tooLongText(QStringLiteral("A record"), recordLength));
    return message(type, body.bytes());
}

} // namespace

WireResult<QByteArray> ReplyBuilder::recordDescription(const QList<FieldDescription> &fields)
{
    return description(RecordDescriptionReply, {}, fields);
}

WireResult<QByteArray> ReplyBuilder::recordDescription(const QString &formatName,
                                                       const QList<FieldDescription> &fields)
{
    return description(NamedRecordDescriptionReply, FieldDescription::paddedName(formatName), fields);
}

WireResult<QByteArray> ReplyBuilder::record(const QList<FieldDescription> &fields,
                                            const QStringList &values)
{
    if (fields.size() != values.size())
        return WireResult<QByteArray>::failure(
            QStringLiteral("A record of %1 values for %2 fields.").arg(values.size()).arg(fields.size()));
    qsizetype length = 0;
    for (const FieldDescription &field : fields)
        length += field.remoteLength;
    QByteArray record;
    record.reserve(length);
    for (qsizetype i = 0; i < fields.size(); ++i) {
        const WireResult<QByteArray> field =
            FieldCodec::encodeText(values[i], fields[i].remoteType, fields[i].remoteLength);
        // The first value that fails stops the record, and the failure names that field.
        if (!field)
            return WireResult<QByteArray>::failure(
                QStringLiteral("Field %1: %2").arg(fields[i].trimmedName(), field.error()));
        record.append(field.value());
    }
    return record;
}

WireResult<QList<QByteArray>> ReplyBuilder::dataRecords(const QList<QByteArray> &records)
{
    QList<QByteArray> messages;
    if (records.isEmpty())
        return messages;
    // The first record sets the length every other record must have. An empty one is rejected
    // because perMessage would then be a division by zero.
    const qsizetype length = records.first().size();
    if (length == 0 || length > MaxBody)
        return WireResult<QList<QByteArray>>::failure(tooLongText(QStringLiteral("A record"), length));
    // As many whole records as fit one body. With room for 3, seven records give messages of 3, 3
    // and 1, the last closed by the i + 1 == size test.
    const qsizetype perMessage = MaxBody / length;
    QByteArray body;
    for (qsizetype i = 0; i < records.size(); ++i) {
        if (records[i].size() != length)
            return WireResult<QList<QByteArray>>::failure(
                QStringLiteral("Record %1 is %2 bytes long, not %3.").arg(i + 1).arg(records[i].size()).arg(length));
        body.append(records[i]);
        if ((i + 1) % perMessage == 0 || i + 1 == records.size()) {
            messages.append(message(DataRecordsReply, body));
            body.clear();
        }
    }
    return messages;
}

QByteArray ReplyBuilder::dataRecordsHeader()
{
    return header(DataRecordsReply);
}

void ReplyBuilder::closeMessage(QByteArray &message)
{
    // The header always supplies the two leading bytes this overwrites.
    qToBigEndian<qint16>(qint16(message.size()), message.data());
}

WireResult<QByteArray> ReplyBuilder::endOfCall(const QByteArray &dataArea)
{
    return reply(EndOfCallReply, dataArea);
}

QByteArray ReplyBuilder::serverMessage(qint16 code, const QString &text)
{
    ByteWriter body(MaxBody);
    body.writeShort(code);
    // MaxBody - 4 leaves room for the 2-byte code and the VChar's 2 length bytes, so the body
    // always fits.
    body.writeVChar(text.toLatin1().left(MaxBody - 4));
    return message(ServerMessageReply, body.bytes());
}

WireResult<QByteArray> ReplyBuilder::reply(int type, const QByteArray &body)
{
    // Only the body size is checked; the type is written as given.
    if (body.size() > MaxBody)
        return WireResult<QByteArray>::failure(tooLongText(QStringLiteral("A reply body"), body.size()));
    return message(type, body);
}
