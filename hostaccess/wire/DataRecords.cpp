/*
 * Lets the body of a data-records reply be walked one record at a time. open checks the reply
 * type, and checks that the body after the reply header divides into whole records of the given
 * length. The cursor starts just past that header, and next moves it on by one record.
 */
#include "hostaccess/wire/DataRecords.h"

#include "hostaccess/wire/ReplyReader.h"
#include "hostaccess/wire/WireConstants.h"
#include "hostaccess/wire/WireError.h"

using namespace Wire;

DataRecords::DataRecords(const QByteArray &message, int recordLength)
    : m_message(message)
    , m_recordLength(recordLength)
    , m_position(ReplyHeaderLength)
{
}

WireResult<DataRecords> DataRecords::open(const QByteArray &message, int recordLength)
{
    const WireResult<int> type = ReplyReader::replyType(message);
    if (!type)
        return WireResult<DataRecords>::failure(type.error());
    if (type.value() != DataRecordsReply)
        return WireResult<DataRecords>::failure(WireError::invalidMessageText(
            QStringLiteral("a reply of type %1 where data records were expected").arg(type.value())));
    const qsizetype body = message.size() - ReplyHeaderLength;
    // An empty body needs no record length, but any bytes do. Example: 120 bytes of 40-byte
    // records make 3 records, while 130 bytes are refused.
    if (recordLength <= 0 && body > 0)
        return WireResult<DataRecords>::failure(WireError::invalidMessageText(
            QStringLiteral("data records without a record description")));
    if (body > 0 && body % recordLength != 0)
        return WireResult<DataRecords>::failure(WireError::invalidMessageText(
            QStringLiteral("%1 bytes of data records of %2 bytes each").arg(body).arg(recordLength)));
    return DataRecords(message, recordLength);
}

int DataRecords::count() const
{
    const qsizetype body = m_message.size() - ReplyHeaderLength;
    // An empty body gives zero without dividing, so a record length of zero never reaches the
    // division here.
    return body > 0 ? int(body / m_recordLength) : 0;
}

QByteArrayView DataRecords::next()
{
    // Past the end, an empty view comes back and the cursor stays where it is.
    if (atEnd())
        return {};
    const QByteArrayView record = QByteArrayView(m_message).sliced(m_position, m_recordLength);
    m_position += m_recordLength;
    return record;
}
