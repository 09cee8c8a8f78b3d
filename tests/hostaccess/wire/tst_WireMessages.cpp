/*
 * Checks the wire formats byte for byte. It covers CallRequest building and parsing of program
 * calls with parameters; ReplyBuilder and ReplyReader for record descriptions, server messages,
 * end-of-call data and data records; and FieldCodec's encoding of single fields. Fixed hex
 * messages serve as reference. Data-driven tables feed broken variants whose error text must name
 * the fault. init collects WireMessages notices into m_messages so that a test can check none was
 * raised, and cleanup removes the handler.
 */
#include "hostaccess/wire/CallRequest.h"
#include "hostaccess/wire/DataRecords.h"
#include "hostaccess/wire/FieldCodec.h"
#include "hostaccess/wire/ReplyBuilder.h"
#include "hostaccess/wire/ReplyReader.h"
#include "hostaccess/wire/Squish.h"
#include "hostaccess/wire/TBsDescriptor.h"
#include "hostaccess/wire/WireMessages.h"

#include <QTest>

using namespace Wire;

namespace {

QByteArray hex(const char *text)
{
    return QByteArray::fromHex(text);
}

// The bytes with their length field set to their size.
QByteArray withLength(QByteArray message)
{
    // Writes the size big-endian into the first two bytes, so that a cut or lengthened message
    // fails on the fault under test rather than on its length field.
    message[0] = char(message.size() >> 8);
    message[1] = char(message.size());
    return message;
}

// The length field 0020 matches 32 bytes: 18 of header, 5 for the program name with its 2-byte
// length, 7 for the library, and 2 for the zero parameter count.
const QByteArray abcRequest = hex("0020 0000 43414C4C2020 0001 0000 0000 0000 0003414243 00052A4C49424C 0000");

// P in MYLIB, parallel, flagged for compression: N Short 5 (In), T VChar 6 "AB" (Out).
const QByteArray parmRequest = hex(
    "0046 0001 43414C4C2020 0001 0000 0000 0001 000150 00054D594C4942 0002"
    "4E2020202020202020202020 0066 0002"
    "542020202020202020202020 0065 0006"
    "0005 000241420000");

// The description ReplyBuilder makes of idNameFields, as recordDescriptions checks: 16 header
// bytes, a 2-byte field count, then 16 bytes per field, 50 in all.
const QByteArray idNameDescription = hex(
    "0032 0000 5245504C5920 0002 00000000 0002"
    "494420202020202020202020 0066 0002"
    "4E414D452020202020202020 0068 000A");

const QList<FieldDescription> idNameFields{{"ID", RemoteShort, 2}, {"NAME", RemoteChar, 10}};

} // namespace

class tst_WireMessages : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void requestWithoutParameters();
    void requestWithParameters();
    void requestTooLargeIsRefusedBeforeEncoding();
    void largestSystemRequestFits();
    void parseRequest();
    void parseCompressedRequest();
    void parseRefuses_data();
    void parseRefuses();
    void outputParametersTravelBack();

    void recordDescriptions();
    void recordDescriptionRefuses_data();
    void recordDescriptionRefuses();
    void serverMessages();
    void serverMessageRefuses_data();
    void serverMessageRefuses();
    void threeRecordsInOrder();
    void recordsSplitIntoWholeMessages();
    void dataRecordsRefuse_data();
    void dataRecordsRefuse();
    void unknownReplyType();
    void recordBuilderRefuses();

    void fieldCodec_data();
    void fieldCodec();

private:
    // Notices collected by the handler that init installs.
    QStringList m_messages;
};

void tst_WireMessages::init()
{
    m_messages.clear();
    WireMessages::setHandler([this](const QString &text) { m_messages.append(text); });
}

void tst_WireMessages::cleanup()
{
    WireMessages::setHandler({});
}

void tst_WireMessages::requestWithoutParameters()
{
    TBsDescriptor none;
    const WireResult<QByteArray> request = CallRequest::build("abc", "*LIBL", false, false, none);
    QVERIFY(request.isOk());
    QCOMPARE(request.value().toHex(' '), abcRequest.toHex(' '));
    QCOMPARE(request.value().size(), 32);
}

void tst_WireMessages::requestWithParameters()
{
    qint16 number = 5;
    QString text = QStringLiteral("AB");
    TBsDescriptor parms;
    parms.DefineParm("N", &number, RemoteShort, 2, UsageIn);
    parms.DefineParm("T", &text, RemoteVChar, 6, UsageOut);
    // parseRequest shows that "p" and "mylib" come back upper-cased as "P" and "MYLIB".
    const WireResult<QByteArray> request = CallRequest::build("p", "mylib", true, true, parms);
    QVERIFY(request.isOk());
    QCOMPARE(request.value().toHex(' '), parmRequest.toHex(' '));
}

void tst_WireMessages::requestTooLargeIsRefusedBeforeEncoding()
{
    QString text(40, 'x'); // would be cut with a notice if it were encoded
    TBsDescriptor parms;
    parms.DefineParm("SQLSTMT", &text, RemoteVChar, 32740, UsageIn);
    parms.DefineParm("NAME", &text, RemoteChar, 10, UsageIn);
    const WireResult<QByteArray> request = CallRequest::build("YKSQLSEL", "*LIBL", false, false, parms);
    QVERIFY(!request.isOk());
    // 32819 traced: 18 header, 10 for the eight-letter program, 7 for *LIBL, 2 for the count and
    // two 16-byte entries make 69, plus a data area of 32740 + 10.
    QCOMPARE(request.error(), "The call of program YKSQLSEL is too large to send (32819 bytes; at most 32765).");
    // No truncation notice reaches m_messages, since the size is refused before any field is
    // encoded.
    QVERIFY(m_messages.isEmpty());
}

void tst_WireMessages::largestSystemRequestFits()
{
    qint32 length = 32000;
    QString statement(32000 - 2, 'S');
    qint32 limit = 100;
    TBsDescriptor parms;
    parms.DefineParm("SQLLEN", &length, RemoteLong, 4, UsageIn);
    parms.DefineParm("SQLSTMT", &statement, RemoteVChar, 32000, UsageIn);
    parms.DefineParm("ROWLIMIT", &limit, RemoteLong, 4, UsageIn);
    const WireResult<QByteArray> request = CallRequest::build("YKSQLSELN2", "*LIBL", false, true, parms);
    QVERIFY(request.isOk());
    // That is 18 header, 12 for the ten-letter program, 7 for the library, 2 for the count, three
    // 16-byte entries and 4 + 32000 + 4 of data: 32095 bytes.
    QCOMPARE(request.value().size(), 18 + 12 + 7 + 2 + 3 * 16 + 32008);
    QVERIFY(Squish::squish(request.value()).isOk());
}

void tst_WireMessages::parseRequest()
{
    const WireResult<CallRequest> request = CallRequest::parse(parmRequest);
    QVERIFY2(request.isOk(), qPrintable(request.error()));
    QCOMPARE(request->program, "P");
    QCOMPARE(request->library, "MYLIB");
    QVERIFY(request->parallel);
    QCOMPARE(request->parms, (QList<FieldDescription>{{"N", RemoteShort, 2}, {"T", RemoteVChar, 6}}));
    QCOMPARE(request->number("N").value(), 5);
    QCOMPARE(request->text("T").value(), "AB");
    // A numeric parameter also reads as text.
    QCOMPARE(request->text("N").value(), "5");
    QCOMPARE(request->number("MISSING").error(), "No parameter named MISSING.");
    // Only the bytes past the length field and the word after it are compared.
    QCOMPARE(request->toMessage().value().sliced(4), parmRequest.sliced(4));
}

void tst_WireMessages::parseCompressedRequest()
{
    QString text(300, ' ');
    TBsDescriptor parms;
    parms.DefineParm("TEXT", &text, RemoteChar, 300, UsageIn);
    const QByteArray plain = CallRequest::build("PGM", "*LIBL", false, true, parms).value();
    const QByteArray squished = Squish::squish(plain).value();
    // 300 blanks squish the request under 100 bytes, so parse must expand it before reading TEXT.
    QVERIFY(squished.size() < 100);
    const WireResult<CallRequest> request = CallRequest::parse(squished);
    QVERIFY2(request.isOk(), qPrintable(request.error()));
    QCOMPARE(request->text("TEXT").value(), text);
}

void tst_WireMessages::parseRefuses_data()
{
    QTest::addColumn<QByteArray>("message");
    QTest::addColumn<QString>("detail");

    QTest::newRow("a header cut short") << withLength(abcRequest.first(12)) << "a header past the end";
    QTest::newRow("a length field that is not the size") << abcRequest + '\0' << "a length field of 32";
    // Offset 4 lies in the verb field; offset 10 in the next row is the message type.
    QTest::newRow("no CALL verb") << QByteArray(abcRequest).replace(4, 4, "SEND") << "no call request";
    QTest::newRow("another message type") << QByteArray(abcRequest).replace(10, 2, hex("0002")) << "no call request";
    // Offset 18 is the program name's length; 7000 points far past the 32 bytes.
    QTest::newRow("a program name past the end")
        << QByteArray(abcRequest).replace(18, 2, hex("7000")) << "a header past the end";
    // Offset 30 is the parameter count, after 18 header bytes, 5 of program name and 7 of library.
    QTest::newRow("a negative parameter count")
        << QByteArray(abcRequest).replace(30, 2, hex("FFFF")) << "-1 parameters";
    QTest::newRow("a parameter count past the end")
        << QByteArray(abcRequest).replace(30, 2, hex("0100")) << "256 parameters";
    // The data area holds N's 2 bytes and T's 6, so 8 are due; dropping the last byte leaves 7 and
    // adding one gives 9.
    QTest::newRow("a data area shorter than its parameters")
        << withLength(parmRequest.chopped(1)) << "a data area of 7 bytes for parameters of 8";
    QTest::newRow("bytes after the data area")
        << withLength(parmRequest + 'x') << "a data area of 9 bytes for parameters of 8";
    // Parameter entries start at 30 and take 16 bytes each, with the length in their last two, so
    // T's length sits at 60–61.
    QTest::newRow("a parameter of negative length")
        << QByteArray(parmRequest).replace(60, 2, hex("FFFA")) << "a parameter of negative length";
    // A six-byte message flagged for compression whose compressed data ends early.
    QTest::newRow("a compressed count past the end") << hex("00060001 C100") << "runs past its end";
}

void tst_WireMessages::parseRefuses()
{
    QFETCH(QByteArray, message);
    QFETCH(QString, detail);
    const WireResult<CallRequest> request = CallRequest::parse(message);
    QVERIFY(!request.isOk());
    QVERIFY2(request.error().contains(detail), qPrintable(request.error()));
}

void tst_WireMessages::outputParametersTravelBack()
{
    // The client's request, the host's answer in the same data area, the client's reading.
    qint32 count = 0;
    QString name = QStringLiteral("before");
    QString in = QStringLiteral("kept");
    TBsDescriptor parms;
    // IN travels as a blank-padded 6-byte Char, so the parsed text reads "kept  ".
    parms.DefineParm("IN", &in, RemoteChar, 6, UsageIn);
    parms.DefineParm("COUNT", &count, RemoteLong, 4, UsageOut);
    parms.DefineParm("NAME", &name, RemoteVChar, 12, UsageInOut);
    CallRequest request = CallRequest::parse(CallRequest::build("P", "*LIBL", false, false, parms).value()).value();
    QCOMPARE(request.text("IN").value(), "kept  ");
    QVERIFY(request.setNumber("COUNT", 42));
    QVERIFY(request.setText("NAME", "after"));
    QVERIFY(request.setText("IN", "sent")); // an In parameter is never read back
    // A non-number is refused for the Long COUNT.
    QCOMPARE(request.setText("COUNT", "many").error(), "'many' is not a valid integer value.");

    // The end-of-call reply carries the edited data area back, and decodeReadBack writes it into
    // the bound variables: COUNT and NAME change, while the In parameter keeps its value.
    const QByteArray reply = ReplyBuilder::endOfCall(request.dataArea).value();
    QCOMPARE(ReplyReader::replyType(reply).value(), int(EndOfCallReply));
    const QByteArray area = ReplyReader::endOfCallData(reply).value();
    parms.decodeReadBack(area.constData(), area.size());
    QCOMPARE(count, 42);
    QCOMPARE(name, "after");
    QCOMPARE(in, "kept");
}

void tst_WireMessages::recordDescriptions()
{
    QCOMPARE(ReplyBuilder::recordDescription(idNameFields).value().toHex(' '), idNameDescription.toHex(' '));
    const WireResult<RecordDescription> plain = ReplyReader::recordDescription(idNameDescription);
    QVERIFY(plain.isOk());
    QCOMPARE(plain->formatName, QString());
    QCOMPARE(plain->fields, idNameFields);
    // 2 bytes of ID plus 10 of NAME.
    QCOMPARE(plain->recordLength(), 12);

    const QByteArray named = ReplyBuilder::recordDescription("FMT1", idNameFields).value();
    // The named form puts a 12-byte format name after the 16-byte header, then the same count and
    // entries, growing the size from 50 to 62.
    QCOMPARE(named.toHex(' '),
             (hex("003E 0000 5245504C5920 0007 00000000 464D54312020202020202020")
              + idNameDescription.sliced(16)).toHex(' '));
    QCOMPARE(ReplyReader::recordDescription(named)->formatName, "FMT1");
    // A squished description is refused as it stands, yet gives the same fields once unsquished.
    QCOMPARE(ReplyReader::recordDescription(Squish::squishReply(named)).isOk(), false);
    QCOMPARE(ReplyReader::recordDescription(
                 Squish::unsquish(Squish::squishReply(named), Squish::Rules::Reply).value())->fields,
             idNameFields);
}

void tst_WireMessages::recordDescriptionRefuses_data()
{
    QTest::addColumn<QByteArray>("message");
    QTest::addColumn<QString>("detail");

    // Replaces two bytes at a given offset: 16 is the field count, 0 the length field, 10 the
    // reply type.
    const auto changed = [](int at, const char *bytes) {
        return QByteArray(idNameDescription).replace(at, 2, hex(bytes));
    };
    // Builds a one-field description named FLD from the given type and length bytes, with its
    // length field fixed.
    const auto oneField = [](const char *type, const char *length) {
        return withLength(hex("0000 0000 5245504C5920 0002 00000000 0001 464C44202020202020202020")
                          + hex(type) + hex(length));
    };
    QTest::newRow("a negative count") << changed(16, "FFFF") << "field count does not match";
    QTest::newRow("more fields than entries") << changed(16, "0003") << "field count does not match";
    QTest::newRow("bytes after the entries") << withLength(idNameDescription + "xx") << "field count does not match";
    QTest::newRow("a VChar without room for its length") << oneField("0065", "0001") << "field FLD of type 101 and length 1";
    QTest::newRow("a Short of 3 bytes") << oneField("0066", "0003") << "field FLD of type 102 and length 3";
    QTest::newRow("a negative length") << oneField("0068", "FFFF") << "field FLD of type 104 and length -1";
    // Two fields of length 7000 hex, 28672 bytes each, make a 57344-byte record.
    QTest::newRow("a record longer than a message")
        << withLength(hex("0000 0000 5245504C5920 0002 00000000 0002"
                          "414141414141414141414141 0068 7000 424242424242424242424242 0068 7000"))
        << "a record of 57344 bytes";
    QTest::newRow("shorter than a reply header") << withLength(idNameDescription.first(12)) << "shorter than its header";
    // 0031 gives 49 against the real size of 50.
    QTest::newRow("a length field that is not the size") << changed(0, "0031") << "a length field of 49";
    QTest::newRow("a reply of another type") << changed(10, "0003") << "type 3";
}

void tst_WireMessages::recordDescriptionRefuses()
{
    QFETCH(QByteArray, message);
    QFETCH(QString, detail);
    const WireResult<RecordDescription> description = ReplyReader::recordDescription(message);
    QVERIFY(!description.isOk());
    QVERIFY2(description.error().startsWith("Invalid message received from the server: "), qPrintable(description.error()));
    QVERIFY2(description.error().contains(detail), qPrintable(description.error()));
}

void tst_WireMessages::serverMessages()
{
    const QByteArray message = ReplyBuilder::serverMessage(16, "CPF0001 x");
    // Layout traced: 16 header bytes, the code 16 at offset 16, the text length 9 at offset 18 and
    // the text from offset 20, so the length field reads 29.
    QCOMPARE(message.toHex(' '), hex("001D 0000 5245504C5920 0006 00000000 0010 0009 43504630303031 2078").toHex(' '));
    const WireResult<ServerMessage> parsed = ReplyReader::serverMessage(message);
    QCOMPARE(parsed->code, 16);
    QCOMPARE(parsed->text, "CPF0001 x");

    // The 40000-character text is cut so that the message fills a receive buffer exactly, leaving
    // ReceiveBufferSize less the 20 bytes before the text.
    const QByteArray longest = ReplyBuilder::serverMessage(1, QString(40000, 'L'));
    QCOMPARE(longest.size(), ReceiveBufferSize);
    QCOMPARE(ReplyReader::serverMessage(longest)->text.size(), ReceiveBufferSize - 20);
}

void tst_WireMessages::serverMessageRefuses_data()
{
    QTest::addColumn<QByteArray>("message");

    const QByteArray good = ReplyBuilder::serverMessage(1, "text");
    // Offset 18 is the text length: 5 for a 4-byte text.
    QTest::newRow("a text past the end") << QByteArray(good).replace(18, 2, hex("0005"));
    QTest::newRow("a negative text length") << QByteArray(good).replace(18, 2, hex("FFFF"));
    QTest::newRow("bytes after the text") << withLength(good + "!");
    // Seventeen bytes cut the two-byte code after the header in half.
    QTest::newRow("no code") << withLength(good.first(17));
}

void tst_WireMessages::serverMessageRefuses()
{
    QFETCH(QByteArray, message);
    QVERIFY(!ReplyReader::serverMessage(message).isOk());
}

void tst_WireMessages::threeRecordsInOrder()
{
    QList<QByteArray> records;
    // The three 12-byte records fit in one message.
    for (const QStringList &values : {QStringList{"1", "ONE"}, QStringList{"2", "TWO"}, QStringList{"-3", "THREE"}})
        records.append(ReplyBuilder::record(idNameFields, values).value());
    const QList<QByteArray> messages = ReplyBuilder::dataRecords(records).value();
    QCOMPARE(messages.size(), 1);

    TBsDescriptor fields;
    // The descriptor is described from the parsed reply first, then bound to local variables by
    // name before any record is decoded.
    fields.restartDescription();
    const WireResult<RecordDescription> description = ReplyReader::recordDescription(idNameDescription);
    for (const FieldDescription &field : description->fields)
        fields.describeField(field.name, field.remoteType, field.remoteLength);
    qint16 id = 0;
    QString name;
    fields.Define("ID", &id);
    fields.Define("NAME", &name, 0);
    WireResult<DataRecords> reader = DataRecords::open(messages.first(), fields.totalLength());
    QVERIFY(reader.isOk());
    QCOMPARE(reader->count(), 3);
    QStringList decoded;
    while (!reader->atEnd()) {
        const QByteArrayView record = reader->next();
        fields.decodeReadBack(record.data(), record.size());
        decoded.append(QStringLiteral("%1 %2").arg(id).arg(name));
    }
    // NAME is a 10-byte Char, so each name comes back blank-padded to 10.
    QCOMPARE(decoded, (QStringList{"1 ONE       ", "2 TWO       ", "-3 THREE     "}));
}

void tst_WireMessages::recordsSplitIntoWholeMessages()
{
    QList<QByteArray> records;
    for (int i = 0; i < 100; ++i)
        records.append(QByteArray(1000, char('a' + i % 26)));
    const QList<QByteArray> messages = ReplyBuilder::dataRecords(records).value();
    // 100 records of 1000 bytes split 32, 32, 32 and 4 over four messages, each within a receive
    // buffer and holding whole records.
    QCOMPARE(messages.size(), 4);
    QList<QByteArray> received;
    for (const QByteArray &message : messages) {
        QVERIFY(message.size() <= ReceiveBufferSize);
        WireResult<DataRecords> reader = DataRecords::open(message, 1000);
        QVERIFY2(reader.isOk(), qPrintable(reader.error()));
        while (!reader->atEnd())
            received.append(reader->next().toByteArray());
    }
    QCOMPARE(received, records);
    QCOMPARE(DataRecords::open(messages.first(), 1000)->count(), 32);
}

void tst_WireMessages::dataRecordsRefuse_data()
{
    QTest::addColumn<QByteArray>("message");
    QTest::addColumn<int>("recordLength");
    QTest::addColumn<QString>("detail");

    const QByteArray fiveBytes = ReplyBuilder::reply(DataRecordsReply, "12345").value();
    // 5 bytes are not a whole number of 2-byte records.
    QTest::newRow("a record cut short") << fiveBytes << 2 << "5 bytes of data records of 2 bytes each";
    // A record length of 0 means no description has been read.
    QTest::newRow("records without a description") << fiveBytes << 0 << "without a record description";
    QTest::newRow("a reply of another type")
        << ReplyBuilder::reply(EndOfCallReply, "12").value() << 2 << "type 5";
}

void tst_WireMessages::dataRecordsRefuse()
{
    QFETCH(QByteArray, message);
    QFETCH(int, recordLength);
    QFETCH(QString, detail);
    const WireResult<DataRecords> reader = DataRecords::open(message, recordLength);
    QVERIFY(!reader.isOk());
    QVERIFY2(reader.error().contains(detail), qPrintable(reader.error()));
}

void tst_WireMessages::unknownReplyType()
{
    const QByteArray reply = ReplyBuilder::reply(9, "anything").value();
    QCOMPARE(ReplyReader::replyType(reply).value(), 9);
    // With no body, a record length of 0 is accepted and the reader starts at its end, unlike the
    // five-byte body refused above.
    QCOMPARE(DataRecords::open(ReplyBuilder::reply(DataRecordsReply, {}).value(), 0)->atEnd(), true);
    // A body of ReceiveBufferSize bytes plus the header cannot fit, so building is refused.
    QVERIFY(!ReplyBuilder::reply(9, QByteArray(ReceiveBufferSize, 'x')).isOk());
}

void tst_WireMessages::recordBuilderRefuses()
{
    const WireResult<QByteArray> notNumber = ReplyBuilder::record(idNameFields, {"one", "ONE"});
    QCOMPARE(notNumber.error(), "Field ID: 'one' is not a valid integer value.");
    // One value for two fields is refused.
    QVERIFY(!ReplyBuilder::record(idNameFields, {"1"}).isOk());
    // Records of different lengths in one batch are refused, and so is a single record too large
    // for a message.
    QVERIFY(!ReplyBuilder::dataRecords({"ab", "abc"}).isOk());
    QVERIFY(!ReplyBuilder::dataRecords({QByteArray(ReceiveBufferSize, 'x')}).isOk());
}

void tst_WireMessages::fieldCodec_data()
{
    QTest::addColumn<int>("remoteKind");
    QTest::addColumn<int>("remoteLength");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("field");   // hex
    QTest::addColumn<QString>("decoded");    // the text read back from the field

    // VChar is a 2-byte length then the text, zero-filled to the field; a field of 4 leaves room
    // for only 2 characters.
    QTest::newRow("VChar") << int(RemoteVChar) << 6 << "AB" << QByteArray("000241420000") << "AB";
    QTest::newRow("VChar cut to its field") << int(RemoteVChar) << 4 << "ABCD" << QByteArray("00024142") << "AB";
    // Char pads with blanks, and decoding keeps them.
    QTest::newRow("Char blank padded") << int(RemoteChar) << 4 << "AB" << QByteArray("41422020") << "AB  ";
    QTest::newRow("Char cut to its field") << int(RemoteChar) << 4 << "ABCDEF" << QByteArray("41424344") << "ABCD";
    QTest::newRow("Char empty") << int(RemoteChar) << 2 << "" << QByteArray("2020") << "  ";
    // é keeps its single Latin-1 byte, € has none and becomes a question mark, then a blank fills
    // the third byte.
    QTest::newRow("Char beyond Latin-1") << int(RemoteChar) << 3 << QStringLiteral(u"\u00e9\u20ac")
                                         << QByteArray("E93F20") << QStringLiteral(u"\u00e9? ");
    // Byte fields are zero-padded, and decoding drops the zeros.
    QTest::newRow("Byte zero padded") << int(RemoteByte) << 4 << "AB" << QByteArray("41420000") << "AB";
    // Numbers are big-endian two's complement: -2 as a Short is FFFE, and 70000 as a Long is
    // 00011170.
    QTest::newRow("Short") << int(RemoteShort) << 2 << "-2" << QByteArray("FFFE") << "-2";
    QTest::newRow("Long") << int(RemoteLong) << 4 << "70000" << QByteArray("00011170") << "70000";
    QTest::newRow("LongLong") << int(RemoteLongLong) << 8 << "1" << QByteArray("0000000000000001") << "1";
}

void tst_WireMessages::fieldCodec()
{
    QFETCH(int, remoteKind);
    QFETCH(int, remoteLength);
    QFETCH(QString, text);
    QFETCH(QByteArray, field);
    QFETCH(QString, decoded);
    const QByteArray bytes = QByteArray::fromHex(field);
    QCOMPARE(FieldCodec::encodeText(text, remoteKind, remoteLength).value().toHex(' '), bytes.toHex(' '));
    QCOMPARE(FieldCodec::decodeText(bytes, remoteKind).value(), decoded);
    if (remoteKind == RemoteChar) {
        // Filled with x first, so that writeChar must overwrite every byte, padding included.
        QByteArray inPlace(remoteLength, 'x');
        FieldCodec::writeChar(inPlace.data(), remoteLength, text);
        QCOMPARE(inPlace.toHex(' '), bytes.toHex(' '));
    }
    // Only the numeric kinds round-trip through encodeNumber and decodeNumber.
    if (remoteKind != RemoteVChar && remoteKind != RemoteChar && remoteKind != RemoteByte) {
        QCOMPARE(FieldCodec::encodeNumber(text.toLongLong(), remoteKind, remoteLength).value(), bytes);
        QCOMPARE(FieldCodec::decodeNumber(bytes, remoteKind).value(), text.toLongLong());
    }
}

QTEST_APPLESS_MAIN(tst_WireMessages)
#include "tst_WireMessages.moc"
