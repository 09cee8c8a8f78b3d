/*
 * Fuzzes the wire codec from a fixed-seed generator. initTestCase builds well-formed call requests
 * and replies, plain and squished, as seeds; each round then mutates one of them or makes random
 * bytes and hands the result to a reading part. framerAndExpanders pushes input through
 * MessageFramer and the Squish expanders and round-trips squish. requestParser parses requests and
 * reads and edits their parameters. replyParsersAndRecords expands replies, runs the ReplyReader
 * functions and decodes data records through a client descriptor. WireMessages notices are
 * swallowed for the whole run.
 */
#include "hostaccess/wire/CallRequest.h"
#include "hostaccess/wire/DataRecords.h"
#include "hostaccess/wire/FieldCodec.h"
#include "hostaccess/wire/MessageFramer.h"
#include "hostaccess/wire/ReplyBuilder.h"
#include "hostaccess/wire/ReplyReader.h"
#include "hostaccess/wire/Squish.h"
#include "hostaccess/wire/TBsDescriptor.h"
#include "hostaccess/wire/WireError.h"
#include "hostaccess/wire/WireMessages.h"

#include <QRandomGenerator>
#include <QTest>

#include <memory>

using namespace Wire;

// Feeds random and mutated requests and replies to every reading part of the codec.
// Built with the address and undefined-behaviour sanitizers: a read past a buffer
// ends the run. The seed is fixed so that a failure repeats.
class tst_WireFuzz : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void framerAndExpanders();
    void requestParser();
    void replyParsersAndRecords();

private:
    QByteArray mutated(const QByteArray &seed);
    QByteArray randomBytes(int length);
    void readReply(const QByteArray &message);

    QRandomGenerator m_random{0x5EED};
    QList<QByteArray> m_requests;
    QList<QByteArray> m_replies;
};

namespace {

constexpr int Rounds = 6000;
// The named remote kinds plus the plain values 105 and 0, cycled through the field decoders.
const int remoteKinds[] = {RemoteVChar, RemoteShort, RemoteLong, RemoteChar, RemoteByte, RemoteLongLong, 105, 0};

} // namespace

void tst_WireFuzz::initTestCase()
{
    WireMessages::setHandler([](const QString &) {});

    qint16 number = -3;
    QString text = QStringLiteral("some text");
    char cstr[16] = "C string";
    TBsDescriptor parms;
    parms.DefineParm("N", &number, RemoteShort, 2, UsageIn);
    parms.DefineParm("T", &text, RemoteVChar, 40, UsageInOut);
    parms.DefineParm("C", cstr, RemoteChar, 30, UsageOut);
    // Three parameters of remote length 2, 40 and 30 give a 72-byte data area at the end of the
    // request, which endOfCall below reuses.
    const QByteArray request = CallRequest::build("PGM", "*LIBL", false, true, parms).value();
    m_requests = {request, Squish::squish(request).value(),
                  CallRequest::build("ABC", "*LIBL", false, false, TBsDescriptor()).value()};

    const QList<FieldDescription> fields{{"ID", RemoteShort, 2}, {"NAME", RemoteVChar, 12},
                                         {"BIG", RemoteLongLong, 8}, {"RAW", RemoteByte, 6},
                                         {"TEXT", RemoteChar, 20}};
    QList<QByteArray> records;
    for (int i = 0; i < 5; ++i)
        records.append(ReplyBuilder::record(fields, {QString::number(i), "name", "-1", "raw", "     "}).value());
    // The data-records seed carries five records of 2+12+8+6+20 = 48 bytes each.
    m_replies = {ReplyBuilder::recordDescription(fields).value(),
                 ReplyBuilder::recordDescription("FORMAT", fields).value(),
                 ReplyBuilder::dataRecords(records).value().first(),
                 ReplyBuilder::endOfCall(request.sliced(request.size() - 72)).value(),
                 ReplyBuilder::serverMessage(7, "CPF9999 Something failed.")};
    // count is taken before the loop, so only the five plain replies are squished, giving ten
    // reply seeds.
    for (int i = 0, count = int(m_replies.size()); i < count; ++i)
        m_replies.append(Squish::squishReply(m_replies[i]));
}

void tst_WireFuzz::cleanupTestCase()
{
    WireMessages::setHandler({});
}

QByteArray tst_WireFuzz::randomBytes(int length)
{
    QByteArray bytes(length, '\0');
    // Each byte is picked from a nine-entry table, then a quarter of the positions are overwritten
    // with any value; below length 4 none are.
    for (char &byte : bytes)
        byte = "\xC1\xC2\xC4\x00\xFF\x7F\x80 A"[m_random.bounded(9)];
    for (int i = 0; i < length / 4; ++i)
        bytes[m_random.bounded(length)] = char(m_random.bounded(256));
    return bytes;
}

QByteArray tst_WireFuzz::mutated(const QByteArray &seed)
{
    QByteArray bytes = seed;
    // One to four edits, stopping early once the bytes are all gone.
    const int edits = 1 + m_random.bounded(4);
    for (int e = 0; e < edits && !bytes.isEmpty(); ++e) {
        const int at = m_random.bounded(int(bytes.size()));
        switch (m_random.bounded(6)) {
        case 0:
            bytes[at] = char(m_random.bounded(256));
            break;
        case 1: // a Short such as a count or length
            // Offset 2*k selects one of the four two-byte pairs in the table.
            bytes.replace(at, 2, "\x7F\xFF\x80\x00\xFF\xFF\x00\x00" + 2 * m_random.bounded(4), 2);
            break;
        case 2:
            bytes.truncate(at);
            break;
        case 3:
            bytes.insert(at, randomBytes(1 + m_random.bounded(8)));
            break;
        case 4:
            bytes.insert(at, "\xC1\x7F\xFF", 3);
            break;
        default:
            bytes.remove(at, 1 + m_random.bounded(4));
            break;
        }
    }
    // Often keep the length field honest, so that the checks behind it are reached.
    if (bytes.size() >= 2 && m_random.bounded(2) == 0) {
        // Big-endian size in the first two bytes.
        bytes[0] = char(bytes.size() >> 8);
        bytes[1] = char(bytes.size());
    }
    return bytes;
}

void tst_WireFuzz::framerAndExpanders()
{
    // The framer lives across rounds, so bytes left over from one round begin the next round's
    // messages.
    MessageFramer framer;
    for (int round = 0; round < Rounds; ++round) {
        // One round in three uses random bytes up to 299 long. Otherwise a mutated seed is used, a
        // request on odd rounds and a reply on even ones, always one of the first three in its
        // list.
        const QByteArray input = m_random.bounded(3) == 0
                                     ? randomBytes(m_random.bounded(300))
                                     : mutated((round % 2 ? m_requests : m_replies)[round % 3]);
        qsizetype at = 0;
        while (at < input.size() && !framer.hasError()) {
            const qsizetype chunk = 1 + m_random.bounded(int(qMin<qsizetype>(input.size() - at, 64)));
            framer.append(QByteArrayView(input).sliced(at, chunk));
            at += chunk;
            while (framer.hasMessage()) {
                const QByteArray message = framer.takeMessage();
                // Every yielded message must carry its own size in its length field.
                QCOMPARE((quint8(message[0]) << 8) | quint8(message[1]), message.size());
            }
        }
        // After an error only clear() lets the framer take the next round's bytes.
        if (framer.hasError())
            framer.clear();

        for (Squish::Rules rules : {Squish::Rules::Reply, Squish::Rules::Request}) {
            const WireResult<QByteArray> expanded = Squish::unsquish(input, rules);
            // Any expansion that succeeds must still fit a receive buffer.
            QVERIFY(!expanded.isOk() || expanded.value().size() <= ReceiveBufferSize);
        }
        if (input.size() >= 4 && input.size() <= RequestBufferSize) {
            const WireResult<QByteArray> squished = Squish::squish(input);
            // The first four bytes, length and flag, are left out of the comparison.
            if (squished)
                QCOMPARE(Squish::unsquish(squished.value(), Squish::Rules::Request).value().sliced(4),
                         input.sliced(4));
        }
    }
}

void tst_WireFuzz::requestParser()
{
    for (int round = 0; round < Rounds; ++round) {
        const QByteArray input = mutated(m_requests[round % m_requests.size()]);
        const WireResult<CallRequest> request = CallRequest::parse(input);
        if (!request)
            continue;
        CallRequest copy = request.value();
        // Each accessor is run on every parameter name the parser accepted, including a write.
        for (const FieldDescription &parm : request->parms) {
            copy.text(parm.trimmedName());
            copy.number(parm.trimmedName());
            copy.setText(parm.trimmedName(), QStringLiteral("12"));
        }
        // A request without parameters must always re-encode; with parameters a failure is
        // allowed.
        QVERIFY(copy.toMessage().isOk() || !copy.parms.isEmpty());
    }
}

void tst_WireFuzz::readReply(const QByteArray &message)
{
    const WireResult<int> type = ReplyReader::replyType(message);
    if (!type)
        return;
    // Called whatever the reply type, with results ignored, so that each reader meets messages of
    // every type.
    ReplyReader::serverMessage(message);
    ReplyReader::endOfCallData(message);
    const WireResult<RecordDescription> description = ReplyReader::recordDescription(message);
    if (!description)
        return;

    // A client-side read descriptor bound to buffers of each field's size, as a result
    // set binds them, then every record of a data-records reply made to match.
    TBsDescriptor fields;
    std::vector<std::unique_ptr<char[]>> buffers;
    try {
        // describeField and Define may throw WireError on a description they refuse; such a reply
        // is dropped.
        fields.restartDescription();
        for (const FieldDescription &field : description->fields)
            fields.describeField(field.name, field.remoteType, field.remoteLength);
        for (const FieldDescription &field : description->fields) {
            // One byte more than the remote length, the same size passed to Define.
            buffers.push_back(std::make_unique<char[]>(size_t(field.remoteLength) + 1));
            fields.Define(field.trimmedName(), LocalCStr, field.remoteLength + 1, buffers.back().get());
        }
    } catch (const WireError &) {
        return;
    }
    const int length = fields.totalLength();
    // The body holds 0 to 3 records plus 0 or 1 extra byte, so that a cut record is tried too; it
    // is capped at 30000 bytes before wrapping.
    const QByteArray body = randomBytes(length * m_random.bounded(4) + m_random.bounded(2));
    WireResult<DataRecords> records = DataRecords::open(ReplyBuilder::reply(DataRecordsReply, body.left(30000)).value(), length);
    if (!records)
        return;
    int seen = 0;
    while (!records->atEnd()) {
        const QByteArrayView record = records->next();
        try {
            // Decode errors are swallowed and the loop goes on to the next record.
            fields.decodeReadBack(record.data(), record.size());
        } catch (const WireError &) {
        }
        ++seen;
    }
    // Iteration must visit exactly count() records.
    QCOMPARE(seen, records->count());
}

void tst_WireFuzz::replyParsersAndRecords()
{
    for (int round = 0; round < Rounds; ++round) {
        const QByteArray input = mutated(m_replies[round % m_replies.size()]);
        // Only a successful expansion reaches the reply readers.
        const WireResult<QByteArray> expanded = Squish::expandIfFlagged(input, Squish::Rules::Reply);
        if (expanded)
            readReply(expanded.value());
        const int kind = remoteKinds[round % std::size(remoteKinds)];
        // The first 0 to 11 bytes of the input, fewer if it is shorter.
        const QByteArrayView slice = QByteArrayView(input).first(qMin<qsizetype>(input.size(), round % 12));
        FieldCodec::decodeText(slice, kind);
        FieldCodec::decodeNumber(slice, kind);
    }
}

QTEST_APPLESS_MAIN(tst_WireFuzz)
#include "tst_WireFuzz.moc"
