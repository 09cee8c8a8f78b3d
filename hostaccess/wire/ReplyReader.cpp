/*
 * The client's checks and reads of replies that are already expanded. Each typed reader first
 * passes the message through checkType: replyType checks its size and length field, then the type
 * at offset 10 is compared with the allowed ones. Only after that does a ByteReader walk the body
 * from the header's end. Every failure comes back as a WireResult whose text is built by
 * WireError::invalidMessageText.
 */
#include "hostaccess/wire/ReplyReader.h"

#include "hostaccess/wire/ByteReader.h"
#include "hostaccess/wire/FieldCodec.h"
#include "hostaccess/wire/WireConstants.h"
#include "hostaccess/wire/WireError.h"

#include <QtEndian>

using namespace Wire;

namespace {

template <typename T>
WireResult<T> invalid(const QString &detail)
{
    return WireResult<T>::failure(WireError::invalidMessageText(detail));
}

// The body of a reply of one of the expected types, or the reason it is none.
template <typename T>
std::optional<WireResult<T>> checkType(QByteArrayView message, std::initializer_list<int> types)
{
    // A failure from replyType is passed on with its own text.
    const WireResult<int> type = ReplyReader::replyType(message);
    if (!type)
        return WireResult<T>::failure(type.error());
    for (int expected : types)
        if (type.value() == expected)
            return std::nullopt;
    return invalid<T>(QStringLiteral("a reply of type %1 where another was expected").arg(type.value()));
}

} // namespace

int RecordDescription::recordLength() const
{
    int length = 0;
    for (const FieldDescription &field : fields)
        length += field.remoteLength;
    return length;
}

WireResult<int> ReplyReader::replyType(QByteArrayView message)
{
    if (message.size() < ReplyHeaderLength)
        return invalid<int>(QStringLiteral("a reply of %1 bytes, shorter than its header").arg(message.size()));
    // Too long a message is rejected before its length field is read.
    if (message.size() > ReceiveBufferSize)
        return invalid<int>(QStringLiteral("a reply of %1 bytes").arg(message.size()));
    const qint16 length = qFromBigEndian<qint16>(message.data());
    if (length != message.size())
        return invalid<int>(QStringLiteral("a length field of %1 in a reply of %2 bytes").arg(length).arg(message.size()));
    return int(qFromBigEndian<qint16>(message.data() + 10));
}

WireResult<RecordDescription> ReplyReader::recordDescription(QByteArrayView message)
{
    if (auto wrong = checkType<RecordDescription>(message, {RecordDescriptionReply, NamedRecordDescriptionReply}))
        return *wrong;
    ByteReader reader(message, ReplyHeaderLength);
    RecordDescription description;
    // The type is read again from offset 10; checkType has already confirmed it is 2 or 7.
    if (qFromBigEndian<qint16>(message.data() + 10) == NamedRecordDescriptionReply)
        description.formatName = QString::fromLatin1(reader.readName()).trimmed();
    const qint16 count = reader.readShort();
    // The count must account for every remaining byte, neither fewer nor more entries. A count of
    // 3 needs exactly three entries to follow.
    if (reader.failed() || count < 0 || qint64(count) * FieldEntryLength != reader.remaining())
        return invalid<RecordDescription>(QStringLiteral("a record description whose field count does not match its length"));
    qint64 recordLength = 0;
    for (int i = 0; i < count; ++i) {
        FieldDescription field;
        field.name = reader.readName().toByteArray();
        field.remoteType = reader.readShort();
        field.remoteLength = reader.readShort();
        // The same validity test the builder applies, so each field read here could also be
        // encoded.
        if (!FieldCodec::isValidField(field.remoteType, field.remoteLength))
            return invalid<RecordDescription>(QStringLiteral("field %1 of type %2 and length %3")
                                                  .arg(field.trimmedName())
                                                  .arg(field.remoteType)
                                                  .arg(field.remoteLength));
        recordLength += field.remoteLength;
        description.fields.append(field);
    }
    // The same bound as the builder's MaxBody, so a record that passes here fits one type 3
    // message.
    if (recordLength > ReceiveBufferSize - ReplyHeaderLength)
        return invalid<RecordDescription>(QStringLiteral("a record of %1 bytes").arg(recordLength));
    return description;
}

WireResult<ServerMessage> ReplyReader::serverMessage(QByteArrayView message)
{
    if (auto wrong = checkType<ServerMessage>(message, {ServerMessageReply}))
        return *wrong;
    ByteReader reader(message, ReplyHeaderLength);
    ServerMessage serverMessage;
    serverMessage.code = reader.readShort();
    serverMessage.text = QString::fromLatin1(reader.readVChar());
    // The VChar must end exactly at the message's end. A length running past it sets failed(), and
    // trailing bytes leave atEnd() false.
    if (reader.failed() || !reader.atEnd())
        return invalid<ServerMessage>(QStringLiteral("a server message whose text does not match its length"));
    return serverMessage;
}

WireResult<QByteArray> ReplyReader::endOfCallData(QByteArrayView message)
{
    if (auto wrong = checkType<QByteArray>(message, {EndOfCallReply}))
        return *wrong;
    // replyType has ensured the message is at least a header long, so the slice is valid; a reply
    // of only a header gives an empty data area.
    return message.sliced(ReplyHeaderLength).toByteArray();
}
