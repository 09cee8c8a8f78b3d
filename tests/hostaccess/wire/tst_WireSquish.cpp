/*
 * Checks the Squish compression of framed messages, whose first two bytes hold the big-endian
 * total length and whose fourth byte is the compressed flag. Hex rows fix the exact output of
 * squish on requests, squishReply on replies, and unsquish under the Request rules (C1 runs only)
 * and the Reply rules (C1 runs, C2 two-byte and C4 four-byte patterns). Refusal rows check error
 * texts, and seeded round trips check that each compressor is undone by its matching rules.
 */
#include "hostaccess/wire/Squish.h"

#include <QRandomGenerator>
#include <QTest>

namespace {

QByteArray hex(const char *text)
{
    // fromHex skips characters that are not hex digits, so the spaces in the rows only separate
    // header from body for reading.
    return QByteArray::fromHex(text);
}

// A message of the given body with its length field and the flag 1 set.
QByteArray messageOf(const QByteArray &body)
{
    QByteArray message(4, '\0');
    // The length counts the four header bytes and is stored big-endian with byte 2 left zero; a
    // 32762-byte body gives 32766, 0x7FFE, so byte 0 is 0x7F and byte 1 is 0xFE, char() keeping
    // only the low eight bits.
    message[1] = char(4 + body.size());
    message[0] = char((4 + body.size()) >> 8);
    message[3] = 1;
    return message + body;
}

} // namespace

class tst_WireSquish : public QObject
{
    Q_OBJECT

private slots:
    void squishRequest_data();
    void squishRequest();
    void squishRefusesWhatWouldNotFit();
    void unsquish_data();
    void unsquish();
    void unsquishRefuses_data();
    void unsquishRefuses();
    void expandIfFlaggedLeavesPlainMessages();
    void replyCompressionUsesEveryForm();
    void roundTrip_data();
    void roundTrip();
};

void tst_WireSquish::squishRequest_data()
{
    QTest::addColumn<QByteArray>("message");
    QTest::addColumn<QByteArray>("squished");

    // A run costs four bytes (marker, two-byte count, value), so only five or more equal bytes
    // become one; a literal C1 is doubled unless five make a run, the length field is rewritten,
    // and C2 and C4 stay plain in requests.
    QTest::newRow("four equal bytes stay literal") << hex("000800014141 4141") << hex("000800014141 4141");
    QTest::newRow("five equal bytes become a run") << hex("00090001 4141414141") << hex("00080001 C1000541");
    QTest::newRow("a lone C1 is doubled") << hex("00050001 C1") << hex("00060001 C1C1");
    QTest::newRow("three C1 become six") << hex("00070001 C1C1C1") << hex("000A0001 C1C1C1C1C1C1");
    QTest::newRow("five C1 become a run of C1") << hex("00090001 C1C1C1C1C1") << hex("00080001 C10005C1");
    QTest::newRow("a run at the very end") << hex("000B0001 42 464646464646") << hex("00090001 42 C1000646");
    QTest::newRow("C2 and C4 stay plain") << hex("00080001 C2C2C441") << hex("00080001 C2C2C441");
    QTest::newRow("the flag becomes 1") << hex("00060000 4142") << hex("00060001 4142");
    QTest::newRow("zeros of a data area") << hex("000E0001 00000000000000000000") << hex("00080001 C1000A00");
}

void tst_WireSquish::squishRequest()
{
    QFETCH(QByteArray, message);
    QFETCH(QByteArray, squished);
    const WireResult<QByteArray> result = Squish::squish(message);
    QVERIFY2(result.isOk(), qPrintable(result.error()));
    QCOMPARE(result.value().toHex(' '), squished.toHex(' '));
}

void tst_WireSquish::squishRefusesWhatWouldNotFit()
{
    // Alternating C1 and another byte grows by half when every C1 is doubled.
    QByteArray body;
    while (body.size() < 30000)
        body.append("\xC1\x41", 2);
    // Each of the 15000 C1 bytes in the 30004-byte message gains a copy, giving 45004 bytes, so
    // squish must fail and name 32765.
    const WireResult<QByteArray> result = Squish::squish(messageOf(body));
    QVERIFY(!result.isOk());
    QVERIFY(result.error().contains(QLatin1String("32765")));
}

void tst_WireSquish::unsquish_data()
{
    QTest::addColumn<QByteArray>("message");
    QTest::addColumn<bool>("requestRules");
    QTest::addColumn<QByteArray>("expanded");

    QTest::newRow("no markers expand to themselves") << hex("00080001 41424344") << false << hex("00080001 41424344");
    QTest::newRow("C1 C1 is one C1") << hex("00060001 C1C1") << false << hex("00050001 C1");
    QTest::newRow("C1 run") << hex("00080001 C1000541") << false << hex("00090001 4141414141");
    QTest::newRow("C2 pattern") << hex("00090001 C200034142") << false << hex("000A0001 414241424142");
    QTest::newRow("C2 C2 is one C2") << hex("00060001 C2C2") << false << hex("00050001 C2");
    QTest::newRow("C4 pattern") << hex("000B0001 C4000201020304") << false << hex("000C0001 0102030401020304");
    QTest::newRow("C4 C4 is one C4") << hex("00060001 C4C4") << false << hex("00050001 C4");
    // A zero or negative count expands to nothing but still consumes its marker, count and value
    // bytes: 41 C1 0000 42 43 leaves 41 43.
    QTest::newRow("zero count yields nothing") << hex("000A0001 41C100004243") << false << hex("00060001 4143");
    QTest::newRow("negative count yields nothing") << hex("000A0001 C2FFFF414244") << false << hex("00050001 44");
    QTest::newRow("request rules expand C1") << hex("00080001 C100035A") << true << hex("00070001 5A5A5A");
    QTest::newRow("request rules leave C2 plain") << hex("00090001 C200034142") << true << hex("00090001 C200034142");
    QTest::newRow("request rules leave C4 plain") << hex("00060001 C441") << true << hex("00060001 C441");
    // C1 7FFA 41 yields 32762 bytes, which with the header is exactly 32766.
    QTest::newRow("expanded to exactly the receive buffer")
        << hex("00080001 C17FFA41") << false << messageOf(QByteArray(32762, 'A'));
}

void tst_WireSquish::unsquish()
{
    QFETCH(QByteArray, message);
    QFETCH(bool, requestRules);
    QFETCH(QByteArray, expanded);
    const WireResult<QByteArray> result =
        Squish::unsquish(message, requestRules ? Squish::Rules::Request : Squish::Rules::Reply);
    QVERIFY2(result.isOk(), qPrintable(result.error()));
    QCOMPARE(result.value().toHex(' '), expanded.toHex(' '));
}

void tst_WireSquish::unsquishRefuses_data()
{
    QTest::addColumn<QByteArray>("message");
    QTest::addColumn<QString>("error");

    // Each marker needs its two count bytes and its value bytes inside the message, so one cut
    // short fails.
    QTest::newRow("a count past the end") << hex("00060001 C100") << "runs past its end";
    QTest::newRow("a pattern past the end") << hex("00080001 C4000201") << "runs past its end";
    QTest::newRow("a marker as the last byte") << hex("00050001 C1") << "runs past its end";
    // 0x7FFF alone expands to 32767 bytes; the two C4 runs of 0x1000 repeats give 16384 bytes
    // each, 32768 together, so the limit applies to the running total, not only to each run.
    QTest::newRow("one run past the receive buffer") << hex("00080001 C17FFF41") << "exceeds 32766";
    QTest::newRow("runs adding up past the receive buffer")
        << hex("00120001 C4100001020304 C4100001020304") << "exceeds 32766";
    QTest::newRow("shorter than length and flag") << hex("000300") << "shorter than its header";
}

void tst_WireSquish::unsquishRefuses()
{
    QFETCH(QByteArray, message);
    QFETCH(QString, error);
    const WireResult<QByteArray> result = Squish::unsquish(message, Squish::Rules::Reply);
    QVERIFY(!result.isOk());
    QVERIFY2(result.error().startsWith(QLatin1String("Invalid message received from the server: ")),
             qPrintable(result.error()));
    QVERIFY2(result.error().contains(error), qPrintable(result.error()));
}

void tst_WireSquish::expandIfFlaggedLeavesPlainMessages()
{
    // The flag byte is 0, so the C1 run is returned unexpanded; the same body under messageOf has
    // flag 1 and expands to five 0x41 bytes.
    const QByteArray plain = hex("00080000 C1000541");
    QCOMPARE(Squish::expandIfFlagged(plain, Squish::Rules::Reply).value(), plain);
    QCOMPARE(Squish::expandIfFlagged(messageOf(hex("C1000541")), Squish::Rules::Reply).value(),
             messageOf(hex("4141414141")));
}

void tst_WireSquish::replyCompressionUsesEveryForm()
{
    // Six 0x41 become a C1 run, 0102 three times a C2 pattern, 05060708 twice a C4 pattern and the
    // lone C1 becomes C1 C1: 25 bytes shrink to 22 with the flag set.
    const QByteArray reply = hex("00190000 414141414141 010201020102 0506070805060708 C1");
    QCOMPARE(Squish::squishReply(reply).toHex(' '),
             hex("00160001 C1000641 C200030102 C4000205060708 C1C1").toHex(' '));
}

void tst_WireSquish::roundTrip_data()
{
    QTest::addColumn<QByteArray>("body");

    // The fixed seed makes the random rows identical on every run, so a failure repeats.
    QRandomGenerator random(20261214);
    QByteArray noise(3000, '\0');
    for (char &byte : noise)
        byte = char(random.bounded(256));
    QByteArray markers(3000, '\0');
    for (char &byte : markers)
        byte = "\xC1\xC2\xC4\x00\x41"[random.bounded(5)];

    QTest::newRow("random bytes") << noise;
    QTest::newRow("markers and runs") << markers;
    QTest::newRow("a long run") << QByteArray(20000, 'x');
    QTest::newRow("repeated quads") << QByteArray("\xC1\xC2\xC4\x01").repeated(2000);
}

void tst_WireSquish::roundTrip()
{
    QFETCH(QByteArray, body);
    const QByteArray message = messageOf(body);
    // A request squished here must expand under the Request rules, and squishReply output under
    // the Reply rules.
    const WireResult<QByteArray> request = Squish::squish(message);
    QVERIFY(request.isOk());
    QCOMPARE(Squish::unsquish(request.value(), Squish::Rules::Request).value(), message);
    const QByteArray reply = Squish::squishReply(message);
    QCOMPARE(Squish::unsquish(reply, Squish::Rules::Reply).value(), message);
}

QTEST_APPLESS_MAIN(tst_WireSquish)
#include "tst_WireSquish.moc"
