/*
 * Runs TBsCall program calls against a HostFixture host with four test programs registered: YKECHO
 * echoes parameters, YKRECS sends described records, YKMSGS sends server messages and YKBAD sends
 * replies that cannot be read. Before each case, init builds a fresh TBsComm, connects it and then
 * clears the host's log, so calls() counts only that case's calls. The cases check how each kind
 * of value travels both ways and how records and messages reach the callbacks. They also check how
 * a call ends when the connection is lost, a reply cannot be read, a value cannot be converted or
 * sent, or a call starts inside another. BoxRecorder captures the box texts each case expects, and
 * each case says whether the connection is kept or dropped.
 */
#include "hostaccess/ServerErrorBox.h"
#include "hostaccess/TBsCall.h"
#include "hostaccess/TBsComm.h"
#include "hostaccess/forms/TJoblogDetailsForm.h"
#include "hostaccess/wire/TBsDescriptor.h"
#include "hostaccess/wire/WireConstants.h"
#include "platform/Registry.h"
#include "tests/fixtures/ActiveHost.h"
#include "tests/fixtures/HostFixture.h"
#include "tests/fixtures/LocalVariable.h"

#include <QtEndian>
#include <QPlainTextEdit>
#include <QtTest>

namespace {

// Every case signs on to this system, and the expected box texts name it.
const QString systemName = QStringLiteral("SYSC");

// A parameter of one of these remote types is echoed as a number, so an InOut value can be
// doubled; every other type is handled as text.
bool isNumber(qint16 remoteType)
{
    return remoteType == Wire::RemoteShort || remoteType == Wire::RemoteLong
        || remoteType == Wire::RemoteLongLong;
}

// Copies every In parameter "I..." to its Out parameter "O..." and answers every
// InOut parameter "X..." with its number doubled or its text trimmed and lower-cased.
void echo(ProgramCall &call)
{
    for (const QString &name : call.parameterNames()) {
        const bool number = isNumber(call.remoteType(name));
        // With IVALUE, OVALUE and XVALUE, this gives OVALUE the value of IVALUE and doubles or
        // lower-cases XVALUE; a name starting with O, such as RESULT, is only written, never read.
        if (name.startsWith(QLatin1Char('I'))) {
            const QString out = QLatin1Char('O') + name.mid(1);
            // An In number is echoed as a number, so a String sent to a Long field comes back as
            // its digits.
            number ? call.setOutput(out, call.number(name)) : call.setOutput(out, call.text(name));
        } else if (name.startsWith(QLatin1Char('X'))) {
            // The trimmed text is shorter than a Char field: "Zed" plus seven blanks becomes
            // "zed", and the String-Char row expects it padded to ten again when it is read back.
            number ? call.setOutput(name, call.number(name) * 2)
                   : call.setOutput(name, call.text(name).trimmed().toLower());
        }
    }
}

// Lays out one 16-byte record matching the description in records: NAME padded or cut to 8 bytes,
// QTY as a big-endian 32-bit value in bytes 8 to 11, and NOTE padded or cut to 4 bytes.
QByteArray record(const QByteArray &name, qint32 quantity, const QByteArray &note)
{
    QByteArray bytes = name.leftJustified(8, ' ', true);
    bytes.resize(12);
    // resize(12) only makes room; the four bytes it adds are written here before use.
    qToBigEndian(quantity, bytes.data() + 8);
    return bytes + note.leftJustified(4, ' ', true);
}

// A description naming NAME, QTY and NOTE, then five records in two messages with a
// reply of an unknown type between them.
void records(ProgramCall &call)
{
    call.describe({FieldDescription(QStringLiteral("NAME"), Wire::RemoteChar, 8),
                   FieldDescription(QStringLiteral("QTY"), Wire::RemoteLong, 4),
                   FieldDescription(QStringLiteral("NOTE"), Wire::RemoteChar, 4)},
                  QStringLiteral("ITEMFMT"));
    // Three records go in the first reply and two in the second, so the order of rows across
    // replies is checked.
    call.sendRawReply(Wire::DataRecordsReply,
                      record("ONE", 1, "a") + record("TWO", 2, "b") + record("THREE", 3, "c"));
    // This reply of an unknown type, between the two data replies, must be skipped without ending
    // the call.
    call.sendRawReply(9, QByteArray("ignored"));
    // The quantity -5 checks that the sign of a big-endian value survives the trip.
    call.sendRawReply(Wire::DataRecordsReply, record("FOUR", 4, "d") + record("FIVE", -5, "e"));
}

// Two server messages, then the end of the call with its Out parameter set.
void messages(ProgramCall &call)
{
    call.sendServerMessage(QStringLiteral("CPF9801"), QStringLiteral("First message"));
    call.sendServerMessage(QStringLiteral("CPF9802"), QStringLiteral("Last message"));
    // RESULT is set after both messages, which lets the tests check that the Out value arrives
    // even though the call ends in error.
    call.setOutput(QStringLiteral("RESULT"), 7);
}

// Replies that cannot be read, chosen by the parameter KIND.
void malformed(ProgramCall &call)
{
    // KIND arrives as a 20-byte Char padded with blanks, so it is trimmed before it is compared.
    const QString kind = call.text(QStringLiteral("KIND")).trimmed();
    if (kind == QLatin1String("partial record")) {
        call.describe({FieldDescription(QStringLiteral("NAME"), Wire::RemoteChar, 8)});
        // Five bytes cannot make a whole 8-byte NAME record.
        call.sendRawReply(Wire::DataRecordsReply, QByteArray("ABCDE"));
    } else if (kind == QLatin1String("records undescribed")) {
        // Records sent with no description before them have no known length.
        call.sendRawReply(Wire::DataRecordsReply, QByteArray("ABCDEFGH"));
    } else {
        // Any other KIND, such as "description cut", gets a two-byte description reply that cannot
        // be read to its end.
        call.sendRawReply(Wire::RecordDescriptionReply, QByteArray("\x00\x05", 2));
    }
}

} // namespace

class tst_TBsCall : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void kindsTravelBothWays_data();
    void kindsTravelBothWays();
    void recordsArriveInOrder();
    void serverMessages_data();
    void serverMessages();
    void droppedConnectionEndsCallAndNextReconnects();
    void lostConnectionIsOnePlainMessage();
    void failedReconnectSendsNothing();
    void unconvertibleValueKeepsConnection();
    void unreadableReplyDropsConnection_data();
    void unreadableReplyDropsConnection();
    void errorBoxHookShowsKeptMessage();
    void truncatedTextIsShownAndSent();
    void textBeyondLatin1IsNotSent();
    void callStartedInsideAnotherIsNotSent();
    void outputTheFieldCannotHoldFailsTheCall();

private:
    bool echoAsNumber(const QString &sent, qint32 &number);

    // One host serves the whole suite, and the programs registered on it stay registered between
    // cases.
    HostFixture m_fixture;
    // Rebuilt by init for every case, so a connection dropped in one case never carries into the
    // next.
    std::unique_ptr<TBsComm> m_comm;
};

void tst_TBsCall::initTestCase()
{
    // Stops the suite early if the fixture could not start its host, and shows the reason.
    QVERIFY2(m_fixture.error().isEmpty(), qPrintable(m_fixture.error()));
    m_fixture.host().registerProgram(QStringLiteral("YKECHO"), echo);
    m_fixture.host().registerProgram(QStringLiteral("YKRECS"), records);
    m_fixture.host().registerProgram(QStringLiteral("YKMSGS"), messages);
    m_fixture.host().registerProgram(QStringLiteral("YKBAD"), malformed);
}

// A case that fails midway still leaves the suite's error box in place.
void tst_TBsCall::cleanup()
{
    ServerErrorBox::install();
}

void tst_TBsCall::init()
{
    // Runs before every case because failedReconnectSendsNothing removes the system's
    // configuration.
    m_fixture.configureSystem(systemName);
    m_comm = std::make_unique<TBsComm>();
    m_comm->setSystemName(systemName);
    m_comm->setUserId(HostFixture::user());
    m_comm->setPassword(HostFixture::password());
    m_comm->Connect();
    QVERIFY(m_comm->Connected());
    // The log is cleared after the sign-on, so a YKSIGNON later in a case's log means the
    // connection was made again.
    m_fixture.host().clearLog();
}

void tst_TBsCall::kindsTravelBothWays_data()
{
    QTest::addColumn<int>("localType");
    QTest::addColumn<int>("localLength");
    QTest::addColumn<int>("remoteType");
    QTest::addColumn<int>("remoteLength");
    QTest::addColumn<QString>("in");
    QTest::addColumn<QString>("inOut");
    QTest::addColumn<QString>("out");       // read back from the Out parameter
    QTest::addColumn<QString>("inOutBack"); // read back from the InOut parameter

    using namespace Wire;
    // In each VChar row, the remote length is two more than the local one: 20 to 22, and 16 to 18.
    QTest::newRow("String-VChar") << int(LocalString) << 20 << int(RemoteVChar) << 22
                                  << "Hello, host" << "MiXed" << "Hello, host" << "mixed";
    // Char fields come back padded with blanks to their length, so "ABC" returns with seven blanks
    // after it.
    QTest::newRow("String-Char") << int(LocalString) << 10 << int(RemoteChar) << 10 << "ABC"
                                 << "Zed" << "ABC       " << "zed       ";
    // A String sent to a Long field travels as a number, so the InOut value "7" is doubled to "14"
    // rather than lower-cased.
    QTest::newRow("String-Long") << int(LocalString) << 11 << int(RemoteLong) << 4 << "123"
                                 << "7" << "123" << "14";
    QTest::newRow("Short-Short") << int(LocalShort) << 2 << int(RemoteShort) << 2 << "-2"
                                 << "300" << "-2" << "600";
    QTest::newRow("Long-Long") << int(LocalLong) << 4 << int(RemoteLong) << 4 << "70000" << "-5"
                               << "70000" << "-10";
    QTest::newRow("LongLong-LongLong") << int(LocalLongLong) << 8 << int(RemoteLongLong) << 8
                                       << "-9000000000" << "21" << "-9000000000" << "42";
    QTest::newRow("Char-Char") << int(LocalChar) << 6 << int(RemoteChar) << 6 << "AB" << "QR"
                               << "AB    " << "qr    ";
    // Byte fields are echoed as text, so "KLMN" comes back lower-cased.
    QTest::newRow("Byte-Byte") << int(LocalByte) << 4 << int(RemoteByte) << 4 << "WXYZ"
                               << "KLMN" << "WXYZ" << "klmn";
    QTest::newRow("CStr-VChar") << int(LocalCStr) << 16 << int(RemoteVChar) << 18 << "cstring"
                                << "UP" << "cstring" << "up";
}

void tst_TBsCall::kindsTravelBothWays()
{
    QFETCH(int, localType);
    QFETCH(int, localLength);
    QFETCH(int, remoteType);
    QFETCH(int, remoteLength);
    QFETCH(QString, in);
    QFETCH(QString, inOut);
    QFETCH(QString, out);
    QFETCH(QString, inOutBack);

    LocalVariable inVar(localType, localLength, in);
    // Out parameters are sent too: "0" is a value every kind can carry.
    LocalVariable outVar(localType, localLength, QStringLiteral("0"));
    LocalVariable inOutVar(localType, localLength, inOut);
    TBsDescriptor parms;
    // The first letter of each name tells echo what to do with the parameter.
    inVar.define(parms, QStringLiteral("IVALUE"), remoteType, remoteLength, Wire::UsageIn);
    outVar.define(parms, QStringLiteral("OVALUE"), remoteType, remoteLength, Wire::UsageOut);
    inOutVar.define(parms, QStringLiteral("XVALUE"), remoteType, remoteLength, Wire::UsageInOut);

    TBsCall call(m_comm.get());
    // The log shows this lower-case name received as YKECHO, with the library set to *LIBL.
    call.setProgramName(QStringLiteral("ykecho"));
    call.setParmDescriptor(&parms);
    // Collects every box text shown while it exists; an empty join means no box was raised.
    BoxRecorder boxes;
    call.Call();

    QCOMPARE(boxes.texts.join(QLatin1Char('|')), QString());
    QVERIFY(!call.Error());
    QVERIFY(call.EndOfData());
    QCOMPARE(outVar.value().toString(), out);
    QCOMPARE(inOutVar.value().toString(), inOutBack);
    QCOMPARE(inVar.value(), LocalVariable(localType, localLength, in).value()); // In is never read back
    const ReceivedCall received = m_fixture.host().calls().last();
    QCOMPARE(received.program, QStringLiteral("YKECHO"));
    QCOMPARE(received.library, QStringLiteral("*LIBL"));
    QCOMPARE(received.parameterNames, (QStringList{"IVALUE", "OVALUE", "XVALUE"}));
}

void tst_TBsCall::recordsArriveInOrder()
{
    QString name;
    qint32 quantity = 0;
    TBsDescriptor fields;
    // Only NAME and QTY are defined here; the host also describes NOTE, which the call must add
    // without a variable.
    fields.Define(QStringLiteral("NAME"), &name, 8);
    fields.Define(QStringLiteral("QTY"), &quantity);

    TBsCall call(m_comm.get());
    call.setProgramName(QStringLiteral("YKRECS"));
    call.setReadDescriptor(&fields);
    QStringList formats;
    QStringList described;
    QStringList rows;
    int calls = 0;
    // Must fire once per call, before any description or row.
    call.OnProgramCall = [&](TBsCall *sender) {
        QCOMPARE(sender, &call);
        QVERIFY(rows.isEmpty() && described.isEmpty());
        ++calls;
    };
    call.OnFormatChange = [&](const QString &format) { formats.append(format); };
    call.OnDescribe = [&](TBsDescriptor *desc, const QString &field, int, int) {
        QCOMPARE(desc, &fields);
        described.append(field);
    };
    // Fires for each record after its fields have been copied into name and quantity, so each row
    // is read straight from those variables.
    call.OnDataAvailable = [&](TBsCall *sender) {
        QCOMPARE(sender, &call);
        QVERIFY(!sender->EndOfData());
        rows.append(name.trimmed() + QLatin1Char('=') + QString::number(quantity));
    };
    call.Call();

    QVERIFY(!call.Error());
    QCOMPARE(calls, 1);
    QCOMPARE(formats, QStringList{QStringLiteral("ITEMFMT")});
    QCOMPARE(described, (QStringList{"NAME", "QTY", "NOTE"}));
    QCOMPARE(rows, (QStringList{"ONE=1", "TWO=2", "THREE=3", "FOUR=4", "FIVE=-5"}));
    // The field the caller never defined was added without a variable and is not read.
    const TBsParm *note = fields.FindParm(QStringLiteral("NOTE"));
    QVERIFY(note);
    QVERIFY(!note->iLclBuf);
    QVERIFY(!note->isReadBack());
    // NOTE starts at byte 12 because NAME takes bytes 0 to 7 and QTY takes bytes 8 to 11.
    QCOMPARE(note->iOffset, qint16(12));
}

void tst_TBsCall::serverMessages_data()
{
    QTest::addColumn<bool>("handler");
    QTest::addColumn<QStringList>("events");
    QTest::addColumn<QStringList>("boxes");

    QTest::newRow("without handler: last text once, at the end")
        << false << QStringList() << QStringList{"CPF9802 - Last message"};
    QTest::newRow("with handler: every text, no box")
        << true << QStringList{"CPF9801 - First message", "CPF9802 - Last message"}
        << QStringList();
}

void tst_TBsCall::serverMessages()
{
    QFETCH(bool, handler);
    QFETCH(QStringList, events);
    QFETCH(QStringList, boxes);

    qint32 result = 0;
    TBsDescriptor parms;
    parms.DefineParm(QStringLiteral("RESULT"), &result, Wire::RemoteLong, 4, Wire::UsageOut);
    TBsCall call(m_comm.get());
    call.setProgramName(QStringLiteral("YKMSGS"));
    call.setParmDescriptor(&parms);
    QStringList received;
    if (handler) {
        // Server messages reach the handler with error 0.
        call.OnCallError = [&](TBsCall *sender, int error, const QString &msg) {
            QCOMPARE(sender, &call);
            QCOMPARE(error, 0);
            received.append(msg);
        };
    }
    QList<qint32> resultWhenShown;
    {
        BoxRecorder shown;
        // Records the value of result each time a box appears, which shows whether the box waited
        // for the end-of-call reply that sets RESULT.
        shown.onShow = [&] { resultWhenShown.append(result); };
        call.Call();
        // The recorder is scoped so that its texts are checked right after the call.
        QCOMPARE(shown.texts, boxes);
    }

    // A server message puts the call in error, yet RESULT is still set and the connection stays
    // up.
    QVERIFY(call.Error());
    QCOMPARE(result, 7);
    QCOMPARE(received, events);
    if (!boxes.isEmpty())
        QCOMPARE(resultWhenShown.first(), 7); // shown after the end-of-call reply
    QVERIFY(m_comm->Connected());
}

void tst_TBsCall::droppedConnectionEndsCallAndNextReconnects()
{
    qint32 in = 5;
    qint32 out = 0;
    TBsDescriptor parms;
    parms.DefineParm(QStringLiteral("INUM"), &in, Wire::RemoteLong, 4, Wire::UsageIn);
    parms.DefineParm(QStringLiteral("ONUM"), &out, Wire::RemoteLong, 4, Wire::UsageOut);
    TBsCall call(m_comm.get());
    call.setProgramName(QStringLiteral("YKECHO"));
    call.setParmDescriptor(&parms);
    QList<int> errors;
    // Must get the socket's error number once, for the drop, and never for the reconnect, as the
    // final size check of 1 shows.
    m_comm->OnCommError = [&](TBsComm *, int error, const QString &msg) {
        QVERIFY(!msg.isEmpty());
        errors.append(error);
    };

    BoxRecorder boxes; // the socket may show its own box
    // The connection drops while YKECHO's reply is on its way, so ONUM never arrives and out stays
    // 0.
    m_fixture.faults().dropConnectionMidReply();
    call.Call();
    QVERIFY(call.Error());
    QVERIFY(call.EndOfData());
    QVERIFY(!m_comm->Connected());
    QCOMPARE(errors, QList<int>{10054}); // "Connection reset by peer"
    QCOMPARE(out, 0);
    // Waits for the host to notice that the session has closed.
    QTRY_COMPARE(m_fixture.host().sessionCount(), 0);

    m_fixture.host().clearLog();
    // The same TBsCall is used again with no manual Connect: it signs on first, so the log shows
    // YKSIGNON and then YKECHO.
    call.Call();
    QVERIFY(!call.Error());
    QCOMPARE(out, 5);
    QVERIFY(m_comm->Connected());
    const QList<ReceivedCall> calls = m_fixture.host().calls();
    QCOMPARE(calls.size(), 2);
    QCOMPARE(calls.at(0).program, QStringLiteral("YKSIGNON"));
    QCOMPARE(calls.at(1).program, QStringLiteral("YKECHO"));
    // There is one session after the reconnect, so the dropped session was not left open.
    QCOMPARE(m_fixture.host().sessionCount(), 1);
    QCOMPARE(errors.size(), 1);
}

// The host stopping under a call: one message in the product's words, the socket's own
// text behind it.
void tst_TBsCall::lostConnectionIsOnePlainMessage()
{
    TBsCall call(m_comm.get());
    call.setProgramName(QStringLiteral("YKECHO"));
    BoxRecorder boxes;
    m_fixture.faults().dropConnectionMidReply();
    call.Call();
    QVERIFY(call.Error());
    QCOMPARE(boxes.texts, QStringList{QStringLiteral("The connection to SYSC was lost: the host may have stopped, or "
                                                     "the network failed.  The next request to SYSC signs on again.")});
    QCOMPARE(boxes.details, QStringList{QStringLiteral("Connection reset by peer (socket error 10054)")});
}

void tst_TBsCall::failedReconnectSendsNothing()
{
    TBsCall call(m_comm.get());
    call.setProgramName(QStringLiteral("YKECHO"));
    m_fixture.faults().dropConnectionMidReply();
    {
        BoxRecorder boxes;
        call.Call();
    }
    QVERIFY(!m_comm->Connected());
    // With the system's configuration gone, the reconnect fails before anything reaches the host,
    // as the empty log shows.
    HostFixture::removeSystem(systemName);
    m_fixture.host().clearLog();

    BoxRecorder boxes;
    call.Call();
    QVERIFY(call.Error());
    QCOMPARE(boxes.texts,
             QStringList{QStringLiteral("Communication configuration required for SYSC.")});
    QVERIFY(m_fixture.host().calls().isEmpty());
}

// The host echoes the text into a Char field that the caller reads as a Long.
bool tst_TBsCall::echoAsNumber(const QString &sent, qint32 &number)
{
    // DefineParm is given addresses, so text and number must exist until Call returns; the copy
    // lets sent stay const.
    QString text = sent;
    const int length = int(sent.size());
    TBsDescriptor parms;
    parms.DefineParm(QStringLiteral("ITEXT"), &text, Wire::RemoteChar, length, Wire::UsageIn);
    // OTEXT is a Char as long as the text but bound to a qint32, so the echoed text is converted
    // to a number when it is read back.
    parms.DefineParm(QStringLiteral("OTEXT"), &number, Wire::RemoteChar, length, Wire::UsageOut);
    TBsCall call(m_comm.get());
    call.setProgramName(QStringLiteral("YKECHO"));
    call.setParmDescriptor(&parms);
    call.Call();
    return !call.Error();
}

void tst_TBsCall::unconvertibleValueKeepsConnection()
{
    qint32 number = 0;
    {
        BoxRecorder boxes;
        // The text "abc" cannot become a number: the call fails and shows exactly one box.
        QVERIFY(!echoAsNumber(QStringLiteral("abc"), number));
        QCOMPARE(boxes.texts.size(), 1);
    }
    // A returned value that fails to convert leaves the connection up.
    QVERIFY(m_comm->Connected());

    QVERIFY(echoAsNumber(QStringLiteral("42"), number));
    QCOMPARE(number, 42);
    QCOMPARE(m_fixture.host().calls().size(), 2); // no sign-on between: the session went on
}

void tst_TBsCall::unreadableReplyDropsConnection_data()
{
    QTest::addColumn<QString>("kind");

    QTest::newRow("records not a whole number") << "partial record";
    QTest::newRow("records without a description") << "records undescribed";
    QTest::newRow("description past its end") << "description cut";
}

void tst_TBsCall::unreadableReplyDropsConnection()
{
    QFETCH(QString, kind);

    QString name;
    TBsDescriptor parms;
    // KIND is sent as text so that malformed can choose which bad reply to send.
    parms.DefineParm(QStringLiteral("KIND"), &kind, Wire::RemoteChar, 20, Wire::UsageIn);
    TBsDescriptor fields;
    fields.Define(QStringLiteral("NAME"), &name, 8);
    TBsCall call(m_comm.get());
    call.setProgramName(QStringLiteral("YKBAD"));
    call.setParmDescriptor(&parms);
    if (kind != QLatin1String("records undescribed")) // else records have no length
        call.setReadDescriptor(&fields);
    int records = 0;
    call.OnDataAvailable = [&](TBsCall *) { ++records; };
    BoxRecorder boxes;
    call.Call();

    QVERIFY(call.Error());
    // No record reaches OnDataAvailable, not even one from a partial reply.
    QCOMPARE(records, 0);
    QVERIFY(!m_comm->Connected());
    QCOMPARE(boxes.texts.size(), 1);
    QVERIFY2(boxes.texts.first().startsWith(QStringLiteral("Invalid message received from the server")),
             qPrintable(boxes.texts.first()));
    QTRY_COMPARE(m_fixture.host().sessionCount(), 0);

    // The connection was dropped after the unreadable reply; the next call on the same TBsCall
    // signs on again and succeeds.
    call.setProgramName(QStringLiteral("YKECHO"));
    call.Call();
    QVERIFY(!call.Error());
    QVERIFY(m_comm->Connected());
}

void tst_TBsCall::errorBoxHookShowsKeptMessage()
{
    TBsCall call(m_comm.get());
    qint32 result = 0;
    TBsDescriptor parms;
    parms.DefineParm(QStringLiteral("RESULT"), &result, Wire::RemoteLong, 4, Wire::UsageOut);
    call.setProgramName(QStringLiteral("YKMSGS"));
    call.setParmDescriptor(&parms);
    QStringList hooked;
    TBsComm *system = nullptr; // whose joblog Details would show
    // The hook receives the connection the box belongs to and its text; while a hook is set, no
    // plain box is shown.
    TBsCall::setErrorBoxHook([&](TBsComm *from, const QString &text) {
        system = from;
        hooked.append(text);
    });
    BoxRecorder boxes;
    call.Call();
    // Only the last message reaches the hook, just as only the last reaches a plain box when there
    // is no OnCallError.
    QCOMPARE(hooked, QStringList{QStringLiteral("CPF9802 - Last message")});
    QCOMPARE(system, m_comm.get());
    QVERIFY(boxes.texts.isEmpty());

    TBsCall::setErrorBoxHook({}); // without a hook: a plain box
    call.Call();
    QCOMPARE(boxes.texts, QStringList{QStringLiteral("CPF9802 - Last message")});
    // With the hook cleared, the second call shows a plain box and hooked stays at one entry.
    QCOMPARE(hooked.size(), 1);
}

void tst_TBsCall::truncatedTextIsShownAndSent()
{
    // Twelve characters go into a 10-byte Char: the call still succeeds, shows a truncation box,
    // and the host receives the first ten.
    QString in = QStringLiteral("ABCDEFGHIJKL");
    QString out = QStringLiteral("0");
    TBsDescriptor parms;
    parms.DefineParm(QStringLiteral("IVALUE"), &in, Wire::RemoteChar, 10, Wire::UsageIn);
    parms.DefineParm(QStringLiteral("OVALUE"), &out, Wire::RemoteChar, 10, Wire::UsageOut);
    TBsCall call(m_comm.get());
    call.setProgramName(QStringLiteral("YKECHO"));
    call.setParmDescriptor(&parms);
    BoxRecorder boxes;
    call.Call();

    QVERIFY(!call.Error());
    QCOMPARE(boxes.texts,
             QStringList{QStringLiteral("String truncated during transmission to the server.")});
    // OVALUE is echoed from what the host received, so it holds the cut text.
    QCOMPARE(out, QStringLiteral("ABCDEFGHIJ"));
    QCOMPARE(m_fixture.host().calls().last().parameters.value(QStringLiteral("IVALUE")),
             QStringLiteral("ABCDEFGHIJ"));
}

// A name typed with a character the host has no byte for would arrive with "?" for
// it; the call is not sent, and the connection goes on.
void tst_TBsCall::textBeyondLatin1IsNotSent()
{
    // The dash is at index 5, and the expected message reports it at position 6, so positions
    // count from one.
    QString in = QStringLiteral(u"NIGHT\u2013RUN");
    QString out;
    TBsDescriptor parms;
    parms.DefineParm(QStringLiteral("IVALUE"), &in, Wire::RemoteChar, 10, Wire::UsageIn);
    parms.DefineParm(QStringLiteral("OVALUE"), &out, Wire::RemoteChar, 10, Wire::UsageOut);
    TBsCall call(m_comm.get());
    call.setProgramName(QStringLiteral("YKECHO"));
    call.setParmDescriptor(&parms);
    BoxRecorder boxes;
    call.Call();

    QVERIFY(call.Error());
    QCOMPARE(boxes.texts, QStringList{QStringLiteral(u"Parameter IVALUE holds the character \"\u2013\" at position 6, "
                                                     u"which the AS/400 cannot take.  Nothing was sent.")});
    // Nothing reaches the host, and the connection stays up.
    QVERIFY(m_fixture.host().calls().isEmpty());
    QVERIFY(m_comm->Connected());
    in = QStringLiteral("NIGHT-RUN");
    call.Call();
    QVERIFY(!call.Error());
    // The echoed Char comes back padded to ten: "NIGHT-RUN" is nine characters plus one blank.
    QCOMPARE(out, QStringLiteral("NIGHT-RUN "));
}

// A box shown in the middle of a call runs events: Details there (as an error handler
// that shows the box itself offers it) opens the joblog window, whose call on the same connection must not be
// sent while the first one's replies are still coming, or each reads the other's.
void tst_TBsCall::callStartedInsideAnotherIsNotSent()
{
    qint32 result = 0;
    TBsDescriptor parms;
    parms.DefineParm(QStringLiteral("RESULT"), &result, Wire::RemoteLong, 4, Wire::UsageOut);
    TBsCall call(m_comm.get());
    call.setProgramName(QStringLiteral("YKMSGS"));
    call.setParmDescriptor(&parms);
    call.OnCallError = [this](TBsCall *, int error, const QString &text) {
        // Only server messages, which come with error 0, open a box here, and that box runs events
        // while the call is still under way.
        if (error == 0)
            ServerErrorBox::show(m_comm.get(), text);
    };
    BoxRecorder boxes;
    ModalRecorder windows(true);
    // inspect runs on each dialog windows sees, and refreshes the joblog form as soon as it opens,
    // which starts the nested call.
    windows.inspect = [](QDialog *dialog) {
        if (auto *joblog = qobject_cast<TJoblogDetailsForm *>(dialog))
            joblog->RefreshClick();
    };
    call.Call();

    QCOMPARE(result, 7);
    // Both messages reached the handler, so the first call ran to its end even though the nested
    // call was refused.
    QCOMPARE(windows.errorTexts,
             (QStringList{QStringLiteral("CPF9801 - First message"), QStringLiteral("CPF9802 - Last message")}));
    QVERIFY(!boxes.texts.isEmpty());
    // The refused call raises its own box, naming the program it would have called and the program
    // still being answered.
    QCOMPARE(boxes.texts.first(), QStringLiteral("YKJOBLOGDT was not called: SYSC is still answering the call of "
                                                 "YKMSGS."));
    // Only YKMSGS reached the host.
    QCOMPARE(m_fixture.host().calls().size(), 1);
    QVERIFY(m_comm->Connected());

    // Once the call is over, the joblog is there to be read.
    TJoblogDetailsForm joblog(nullptr, m_comm.get());
    // A joblog form with no parent, on the same connection, gets its call through now that the
    // first call is over.
    joblog.RefreshClick();
    QCOMPARE(m_fixture.host().calls().last().program, QStringLiteral("YKJOBLOGDT"));
    QVERIFY(joblog.Log->toPlainText().contains(QStringLiteral("Last message")));
}

// The host doubles 20000 into the caller's Short: what it cannot return must fail the
// call, not leave the caller reading back the value it sent as the host's answer.
void tst_TBsCall::outputTheFieldCannotHoldFailsTheCall()
{
    // 20000 doubled is 40000, which is past the 32767 a qint16 can hold, so the host's answer
    // cannot be returned.
    qint16 number = 20000;
    TBsDescriptor parms;
    parms.DefineParm(QStringLiteral("XNUM"), &number, Wire::RemoteShort, 2, Wire::UsageInOut);
    TBsCall call(m_comm.get());
    call.setProgramName(QStringLiteral("YKECHO"));
    call.setParmDescriptor(&parms);
    QStringList errors;
    // The failure reaches OnCallError once, as a CPF9898 message naming the parameter and the
    // program.
    call.OnCallError = [&](TBsCall *, int, const QString &text) { errors.append(text); };
    call.Call();

    QVERIFY(call.Error());
    QCOMPARE(errors.size(), 1);
    QVERIFY2(errors.first().startsWith(QStringLiteral("CPF9898 - Output XNUM of YKECHO could not be returned")),
             qPrintable(errors.first()));
    QVERIFY(m_comm->Connected());

    // After the failure the connection is still up; 300 doubled is 600, which fits and comes back.
    number = 300;
    errors.clear();
    call.Call();
    QVERIFY(!call.Error());
    QCOMPARE(number, qint16(600));
}

// Uses QTEST_MAIN rather than the appless form because this suite shows boxes and dialogs.
QTEST_MAIN(tst_TBsCall)
#include "tst_TBsCall.moc"
