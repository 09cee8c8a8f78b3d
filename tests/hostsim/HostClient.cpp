/*
 * Acts as a client of the simulated host over a TCP socket. request() lays the named parameters
 * back to back in a zeroed data area, send() frames and optionally squishes it, and receive()
 * reads framed replies until end of call, gathering record descriptions, decoded data records and
 * server messages into a CallReply. A record description must precede its data records, since it
 * sets the fields and record length used to split them. signOn, select, execute and command wrap
 * call() with fixed parameter lists, while sendRaw, closedByHost and readMessage give tests
 * byte-level access to the same socket.
 */
#include "HostClient.h"

#include "hostaccess/wire/DataRecords.h"
#include "hostaccess/wire/FieldCodec.h"
#include "hostaccess/wire/ReplyReader.h"
#include "hostaccess/wire/Squish.h"

namespace {
// Every socket wait in this file uses this limit in milliseconds.
constexpr int WaitMs = 20000;
}

QString CallReply::output(const QString &name) const
{
    const auto text = end.text(name);
    // An absent field gives an empty string, indistinguishable from an empty value.
    return text ? text.value() : QString();
}

qint64 CallReply::number(const QString &name) const
{
    const auto value = end.number(name);
    // -1 marks a missing field, so it cannot be told apart from a real -1.
    return value ? value.value() : -1;
}

QStringList CallReply::column(int index, bool trimmed) const
{
    QStringList values;
    for (const QStringList &record : records)
        values << (trimmed ? record.value(index).trimmed() : record.value(index));
    return values;
}

QList<QMap<QString, QString>> CallReply::namedRecords() const
{
    QList<QMap<QString, QString>> named;
    for (const QStringList &record : records) {
        QMap<QString, QString> row;
        for (int column = 0; column < fields.size(); ++column)
            row.insert(fields.at(column).trimmedName(), record.value(column).trimmed());
        named << row;
    }
    return named;
}

bool HostClient::connectTo(quint16 port, const QHostAddress &from)
{
    // A null address skips binding; a failed bind returns false before any connect attempt.
    if (!from.isNull() && !m_socket.bind(from))
        return false;
    // The target is always the loopback address, whatever address was bound.
    m_socket.connectToHost(QHostAddress::LocalHost, port);
    return m_socket.waitForConnected(WaitMs);
}

CallRequest HostClient::request(const QString &program, const QList<CallParm> &parms)
{
    CallRequest request;
    request.program = program;
    int length = 0;
    for (const CallParm &parm : parms) {
        request.parms << FieldDescription(parm.name, parm.type, parm.length);
        // The data area length is the sum of all parameter lengths, in the order given.
        length += parm.length;
    }
    request.dataArea = QByteArray(length, '\0');
    for (const CallParm &parm : parms) {
        // QString values go through setText, QByteArray values are copied raw and cut or
        // zero-padded to the parameter length, other valid values go through setNumber, and an
        // invalid QVariant leaves the field zeroed.
        if (parm.value.typeId() == QMetaType::QString)
            request.setText(parm.name, parm.value.toString());
        else if (parm.value.typeId() == QMetaType::QByteArray)
            request.dataArea.replace(request.offsetOf(request.indexOf(parm.name)), parm.length,
                                     parm.value.toByteArray().leftJustified(parm.length, '\0', true));
        else if (parm.value.isValid())
            request.setNumber(parm.name, parm.value.toLongLong());
    }
    return request;
}

CallReply HostClient::call(const QString &program, const QList<CallParm> &parms, bool compress)
{
    // A failed send returns a default CallReply without reading anything.
    if (!send(program, parms, compress))
        return {};
    return receive(program, parms);
}

bool HostClient::send(const QString &program, const QList<CallParm> &parms, bool compress, const QByteArray &trailing)
{
    auto message = request(program, parms).toMessage();
    if (!message)
        return false;
    QByteArray bytes = message.value();
    if (compress) {
        const auto squished = Squish::squish(bytes);
        if (squished)
            bytes = squished.value();
    }
    // Trailing bytes go out in the same write, directly after the message.
    return sendRaw(bytes + trailing);
}

CallReply HostClient::receive(const QString &program, const QList<CallParm> &parms)
{
    CallReply reply;
    // end is built from the same parameters so its field layout matches the data area the
    // end-of-call reply fills.
    reply.end = request(program, parms);
    int recordLength = 0;
    QByteArray received;
    while (readMessage(&received)) {
        const auto expanded = Squish::expandIfFlagged(received, Squish::Rules::Reply);
        // A message that fails to expand ends the call with what was gathered so far, complete
        // left unset.
        if (!expanded)
            return reply;
        const QByteArray &plain = expanded.value();
        const int type = ReplyReader::replyType(plain).value();
        reply.replyTypes << type;
        reply.sizes << int(plain.size());
        if (type == Wire::RecordDescriptionReply || type == Wire::NamedRecordDescriptionReply) {
            const auto description = ReplyReader::recordDescription(plain);
            reply.fields = description->fields;
            // recordLength carries over to every later data records message of this call.
            recordLength = description->recordLength();
        } else if (type == Wire::DataRecordsReply) {
            auto records = DataRecords::open(plain, recordLength);
            while (records && !records->atEnd()) {
                const QByteArrayView record = records->next();
                QStringList values;
                int offset = 0;
                for (const FieldDescription &field : reply.fields) {
                    // Each field is decoded from its own slice, the offset advancing by
                    // remoteLength in description order.
                    values << FieldCodec::decodeText(record.sliced(offset, field.remoteLength), field.remoteType).value();
                    offset += field.remoteLength;
                }
                reply.records << values;
            }
        } else if (type == Wire::ServerMessageReply) {
            reply.messages << ReplyReader::serverMessage(plain)->text;
        } else if (type == Wire::EndOfCallReply) {
            reply.end.dataArea = ReplyReader::endOfCallData(plain).value();
            reply.complete = true;
            return reply;
        }
    }
    // The socket yielded no further whole message before end of call, so complete stays unset.
    return reply;
}

std::unique_ptr<HostClient> HostClient::signedOn(quint16 port, const QString &user, const QString &password)
{
    auto client = std::make_unique<HostClient>();
    // A failed connect or a failed sign-on returns nullptr and releases the client and its socket.
    if (!client->connectTo(port) || !client->signOn(user, password))
        return nullptr;
    return client;
}

bool HostClient::signOn(const QString &user, const QString &password)
{
    const CallReply reply = call(QStringLiteral("YKSIGNON"), {{QStringLiteral("USERID"), Wire::RemoteVChar, 12, user},
                                                             {QStringLiteral("PW"), Wire::RemoteVChar, 130, password}});
    // Sign-on is accepted only when the call completes without any server message.
    return reply.complete && reply.messages.isEmpty();
}

CallReply HostClient::select(const QString &statement, int rowLimit, const QString &program)
{
    // SQLLEN carries the statement length in QString characters.
    return call(program, {{QStringLiteral("SQLLEN"), Wire::RemoteShort, 2, qint64(statement.size())},
                          {QStringLiteral("SQLSTMT"), Wire::RemoteVChar, 32000, statement},
                          {QStringLiteral("ROWLIMIT"), Wire::RemoteLong, 4, qint64(rowLimit)}});
}

CallReply HostClient::execute(const QString &statement, const QString &program)
{
    return call(program, {{QStringLiteral("SQLLEN"), Wire::RemoteShort, 2, qint64(statement.size())},
                          {QStringLiteral("SQL"), Wire::RemoteVChar, 20000, statement}});
}

CallReply HostClient::command(const QString &text)
{
    return call(QStringLiteral("YKCMD"), {{QStringLiteral("CMDLEN"), Wire::RemoteShort, 2, qint64(text.size())},
                                          {QStringLiteral("CMD"), Wire::RemoteVChar, 20000, text}});
}

bool HostClient::sendRaw(const QByteArray &bytes)
{
    // A short write counts as failure; after that the loop waits, up to WaitMs each time, until Qt
    // has flushed every buffered byte.
    if (m_socket.write(bytes) != bytes.size())
        return false;
    while (m_socket.bytesToWrite() > 0) {
        if (!m_socket.waitForBytesWritten(WaitMs))
            return false;
    }
    return true;
}

bool HostClient::closedByHost()
{
    if (m_socket.state() == QAbstractSocket::UnconnectedState)
        return true;
    // Incoming data is drained and discarded until WaitMs passes without any, then the host counts
    // as closed if the socket is unconnected or reported a remote close.
    while (m_socket.waitForReadyRead(WaitMs))
        m_socket.readAll();
    return m_socket.state() == QAbstractSocket::UnconnectedState
           || m_socket.error() == QAbstractSocket::RemoteHostClosedError;
}

bool HostClient::readMessage(QByteArray *message)
{
    const auto receive = [this](char *buffer, qsizetype size) -> qsizetype {
        // The lambda returns 0 when nothing arrives within WaitMs, otherwise whatever read
        // returns.
        if (m_socket.bytesAvailable() == 0 && !m_socket.waitForReadyRead(WaitMs))
            return 0;
        return m_socket.read(buffer, size);
    };
    // Only a whole framed message counts as success; any other framer outcome gives false.
    return m_framer.readMessage(receive, message) == MessageFramer::Read::Message;
}
