/*
 * Serves one program call. Parameters are read by name from the request, outputs are written back
 * into its data area, and each reply goes to the sender as soon as it is whole. Data records are
 * packed into one open message, and every other reply flushes that message first, so replies leave
 * in the order they were made. A reply that cannot be built becomes a server message, which also
 * marks the call failed. Once the sender reports the connection gone, nothing more is handed to
 * it.
 */
#include "hostsim/server/SessionCall.h"

#include "hostsim/jobs/HostMessage.h"
#include "hostsim/jobs/JobLog.h"

#include "hostaccess/wire/ReplyBuilder.h"

namespace {
// Messages of the simulator itself about a reply it could not build.
const QString replyFailedId = QStringLiteral("CPF9898");
} // namespace

SessionCall::SessionCall(CallRequest request, QString userId, QString jobName, JobLog *jobLog, ReplySender sender)
    : m_request(std::move(request))
    , m_userId(std::move(userId))
    , m_jobName(std::move(jobName))
    , m_jobLog(jobLog)
    , m_sender(std::move(sender))
{
}

QString SessionCall::program() const { return m_request.program; }
QString SessionCall::library() const { return m_request.library; }
QString SessionCall::userId() const { return m_userId; }
QString SessionCall::jobName() const { return m_jobName; }

QStringList SessionCall::parameterNames() const
{
    QStringList names;
    for (const FieldDescription &parm : m_request.parms)
        names << parm.trimmedName();
    return names;
}

bool SessionCall::hasParameter(const QString &name) const
{
    return m_request.indexOf(name) >= 0;
}

qint16 SessionCall::remoteType(const QString &name) const
{
    const int index = m_request.indexOf(name);
    // An unknown name answers 0 rather than failing; remoteLength does the same.
    return index < 0 ? 0 : m_request.parms.at(index).remoteType;
}

qint16 SessionCall::remoteLength(const QString &name) const
{
    const int index = m_request.indexOf(name);
    return index < 0 ? 0 : m_request.parms.at(index).remoteLength;
}

QString SessionCall::text(const QString &name) const
{
    const auto value = m_request.text(name);
    return value ? value.value() : QString();
}

QByteArray SessionCall::bytes(const QString &name) const
{
    const int index = m_request.indexOf(name);
    if (index < 0)
        return {};
    const int offset = m_request.offsetOf(index);
    // The field is its remoteLength bytes from its offset in the data area; mid() returns fewer
    // bytes when the area is shorter.
    return m_request.dataArea.mid(offset, m_request.parms.at(index).remoteLength);
}

qint64 SessionCall::number(const QString &name, bool *ok) const
{
    auto value = m_request.number(name);
    // When the number cannot be read but the field has a nonzero type, its text is parsed instead:
    // "   42" gives 42 with ok true, and "4x" gives 0 with ok false.
    if (!value && remoteType(name) != 0) {
        // Text fields hold numbers blank padded; the host reads them trimmed.
        bool parsed = false;
        const qint64 number = text(name).trimmed().toLongLong(&parsed);
        if (ok)
            *ok = parsed;
        return parsed ? number : 0;
    }
    if (ok)
        *ok = value.isOk();
    return value ? value.value() : 0;
}

void SessionCall::setOutput(const QString &name, const QString &text)
{
    // The request's own copy of the field is overwritten, so finish() returns the new value in the
    // data area.
    outputWritten(name, m_request.setText(name, text));
}

void SessionCall::setOutput(const QString &name, qint64 value)
{
    outputWritten(name, m_request.setNumber(name, value));
}

// An output the client's field cannot hold fails the call: the client would otherwise
// read back the value it sent as the host's answer. Names the client did not send are
// no output.
void SessionCall::outputWritten(const QString &name, const WireStatus &written)
{
    if (!written && hasParameter(name))
        sendServerMessage(replyFailedId, QStringLiteral("Output %1 of %2 could not be returned: %3")
                                             .arg(name.trimmed(), program(), written.error()));
}

void SessionCall::describe(const QList<FieldDescription> &fields, const QString &formatName)
{
    // Records of an earlier description go out first, so none of them is read against the new
    // layout.
    flushRecords();
    m_fields = fields;
    m_recordLength = 0;
    // The record length is the sum of the field lengths: fields of 10 and 4 bytes make 14-byte
    // records, and addEncodedRecord then demands exactly 14.
    for (const FieldDescription &field : fields)
        m_recordLength += field.remoteLength;
    queue(formatName.isEmpty() ? ReplyBuilder::recordDescription(fields)
                               : ReplyBuilder::recordDescription(formatName, fields));
}

void SessionCall::addRecord(const QStringList &values)
{
    auto record = ReplyBuilder::record(m_fields, values);
    if (!record) {
        sendServerMessage(replyFailedId, record.error());
        return;
    }
    addEncodedRecord(record.value());
}

void SessionCall::addEncodedRecord(QByteArrayView record)
{
    // Refused are empty records, records of another length than the description's, and records too
    // big for one message even alone behind the reply header.
    if (record.isEmpty() || record.size() != m_recordLength
        || record.size() > Wire::ReceiveBufferSize - Wire::ReplyHeaderLength) {
        sendServerMessage(replyFailedId, QStringLiteral("A record of %1 bytes where the description makes %2.")
                                             .arg(record.size())
                                             .arg(m_recordLength));
        return;
    }
    // A message holds whole records: one that would not fit starts the next.
    if (m_open.size() + record.size() > Wire::ReceiveBufferSize)
        flushRecords();
    // A new message starts with the data-records header, and its buffer is reserved to the full
    // receive size so that appending records does not reallocate.
    if (m_open.isEmpty()) {
        m_open.reserve(Wire::ReceiveBufferSize);
        m_open.append(ReplyBuilder::dataRecordsHeader());
    }
    m_open.append(record.data(), record.size());
}

void SessionCall::sendServerMessage(const QString &messageId, const QString &text)
{
    // Records still waiting go out before the message, so the message follows the data it
    // concerns.
    flushRecords();
    const HostMessage message{messageId, text};
    if (m_jobLog)
        m_jobLog->add(message);
    send(ReplyBuilder::serverMessage(message.code(), message.formatted()));
    m_failed = true;
}

void SessionCall::sendRawReply(qint16 type, const QByteArray &body)
{
    flushRecords();
    queue(ReplyBuilder::reply(type, body));
}

bool SessionCall::finish()
{
    flushRecords();
    queue(ReplyBuilder::endOfCall(m_request.dataArea));
    return m_connected;
}

// The open message's buffer is kept for the next one.
void SessionCall::flushRecords()
{
    if (m_open.isEmpty())
        return;
    ReplyBuilder::closeMessage(m_open);
    send(m_open);
    m_open.truncate(0);
}

void SessionCall::queue(const WireResult<QByteArray> &reply)
{
    // A reply that cannot be built is replaced by a server message, which fails the call.
    if (reply)
        send(reply.value());
    else
        sendServerMessage(replyFailedId, reply.error());
}

void SessionCall::send(const QByteArray &reply)
{
    // After the sender first returns false, && short-circuits, so later replies are never handed
    // to it.
    m_connected = m_connected && m_sender(reply);
}
