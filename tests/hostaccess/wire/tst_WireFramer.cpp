/*
 * Drives MessageFramer, which cuts a byte stream into messages whose first two bytes state the
 * message's own size, through both of its ways of use. On the push side, chunks are appended and
 * hasMessage/takeMessage are drained after each one. On the pull side, readMessage is given a
 * source callback and gets one whole message per call. A bad length puts the framer in an error
 * state that later appends do not end but clear() does, and bytesNeeded reports how many bytes the
 * framer wants before it can decide anything.
 */
#include "hostaccess/wire/MessageFramer.h"

#include <QTest>

using Chunks = QList<QByteArray>;

class tst_WireFramer : public QObject
{
    Q_OBJECT

private slots:
    void wholeMessagesOnly_data();
    void wholeMessagesOnly();
    void badLength_data();
    void badLength();
    void bytesNeededCountsTheMissingBytes();
    void readerTakesOneMessageAtATime_data();
    void readerTakesOneMessageAtATime();
};

namespace {

// The length field of first is 6, its whole size, so the field counts itself; second is only the
// four bytes of length and flag with no body.
const QByteArray first = QByteArray::fromHex("0006000041 42");
const QByteArray second = QByteArray::fromHex("00040001");
// The field 7FFF gives 32767, which is 4 header bytes plus 32763 filler bytes, the largest size
// the field can state without its top bit set.
const QByteArray largest = QByteArray::fromHex("7FFF0000") + QByteArray(32763, 'z');

Chunks bytewise(const QByteArray &bytes)
{
    Chunks chunks;
    for (char byte : bytes)
        chunks.append(QByteArray(1, byte));
    return chunks;
}

} // namespace

void tst_WireFramer::wholeMessagesOnly_data()
{
    QTest::addColumn<Chunks>("chunks");
    QTest::addColumn<Chunks>("messages");

    QTest::newRow("one message in one piece") << Chunks{first} << Chunks{first};
    QTest::newRow("one message byte by byte") << bytewise(first) << Chunks{first};
    QTest::newRow("the length split across pieces") << Chunks{first.first(1), first.sliced(1)} << Chunks{first};
    QTest::newRow("two messages in one piece") << Chunks{first + second} << Chunks{first, second};
    // The three bytes of second stay buffered without forming a message, so only first comes out.
    QTest::newRow("a message and the start of the next")
        << Chunks{first + second.first(3)} << Chunks{first};
    QTest::newRow("the largest message") << Chunks{largest.first(100), largest.sliced(100)} << Chunks{largest};
}

void tst_WireFramer::wholeMessagesOnly()
{
    QFETCH(Chunks, chunks);
    QFETCH(Chunks, messages);
    MessageFramer framer;
    Chunks yielded;
    for (const QByteArray &chunk : chunks) {
        framer.append(chunk);
        // Draining after every append checks that a message is offered as soon as its last byte
        // arrives.
        while (framer.hasMessage())
            yielded.append(framer.takeMessage());
    }
    QVERIFY(!framer.hasError());
    QCOMPARE(yielded, messages);
    QVERIFY(framer.takeMessage().isEmpty());
}

void tst_WireFramer::badLength_data()
{
    QTest::addColumn<QByteArray>("bytes");

    // Refused lengths: any with the top bit set, zero, and anything below the four bytes of length
    // and flag. The last row also checks that first is still yielded before the bad length 1
    // behind it.
    QTest::newRow("negative length") << QByteArray::fromHex("80000000");
    QTest::newRow("length -1") << QByteArray::fromHex("FFFF0000");
    QTest::newRow("zero length") << QByteArray::fromHex("00000000");
    QTest::newRow("shorter than length and flag") << QByteArray::fromHex("000300");
    QTest::newRow("bad length after a good message") << first + QByteArray::fromHex("0001");
}

void tst_WireFramer::badLength()
{
    QFETCH(QByteArray, bytes);
    MessageFramer framer;
    framer.append(bytes);
    while (framer.hasMessage())
        QCOMPARE(framer.takeMessage(), first);
    QVERIFY(framer.hasError());
    QVERIFY2(framer.error().startsWith(QLatin1String("Invalid message received from the server: ")),
             qPrintable(framer.error()));
    // Once in error the framer wants no more bytes, which is what stops a reading loop.
    QCOMPARE(framer.bytesNeeded(), 0);
    // A framer out of step stays so: nothing after the bad length becomes a message.
    framer.append(second);
    QVERIFY(!framer.hasMessage());
    framer.clear();
    framer.append(second);
    QCOMPARE(framer.takeMessage(), second);
}

void tst_WireFramer::bytesNeededCountsTheMissingBytes()
{
    MessageFramer framer;
    // Trace with first: 2 bytes are wanted for the length. After 1 byte, 1 is wanted. After 3
    // bytes the length 6 is known and 3 remain. The rest plus one byte of second completes a
    // message, so 0 are wanted. Taking it leaves second's lone byte, so 1 is wanted.
    QCOMPARE(framer.bytesNeeded(), 2);
    framer.append(first.first(1));
    QCOMPARE(framer.bytesNeeded(), 1);
    framer.append(first.sliced(1, 2));
    QCOMPARE(framer.bytesNeeded(), 3);
    framer.append(first.sliced(3) + second.first(1));
    QCOMPARE(framer.bytesNeeded(), 0);
    QCOMPARE(framer.takeMessage(), first);
    QCOMPARE(framer.bytesNeeded(), 1);
}

void tst_WireFramer::readerTakesOneMessageAtATime_data()
{
    QTest::addColumn<QByteArray>("stream");
    QTest::addColumn<int>("outcome");  // MessageFramer::Read
    QTest::addColumn<QByteArray>("message");
    QTest::addColumn<QByteArray>("left"); // what the source still holds afterwards
    using Read = MessageFramer::Read;
    QTest::newRow("the next message stays in the source")
        << first + second << int(Read::Message) << first << second;
    QTest::newRow("the largest message") << largest << int(Read::Message) << largest << QByteArray();
    QTest::newRow("a stream that ends inside a message")
        << first.first(4) << int(Read::Ended) << QByteArray() << QByteArray();
    // Length 1 is refused as soon as the two length bytes are read, so the third byte stays in the
    // source.
    QTest::newRow("a bad length is out of step")
        << QByteArray::fromHex("000100") << int(Read::OutOfStep) << QByteArray() << QByteArray::fromHex("00");
}

// The reading loop that the client, the simulator and the test client share: a
// source that hands out at most three bytes a time and is never asked for more
// than the message lacks.
void tst_WireFramer::readerTakesOneMessageAtATime()
{
    QFETCH(QByteArray, stream);
    QFETCH(int, outcome);
    QFETCH(QByteArray, message);
    QFETCH(QByteArray, left);
    MessageFramer framer;
    qsizetype askedTooMuch = 0;
    const auto source = [&](char *buffer, qsizetype size) -> qsizetype {
        // An ask larger than bytesNeeded would pull bytes of the next message out of the source;
        // the check is skipped while bytesNeeded is 0, as after an error.
        if (size > framer.bytesNeeded() && framer.bytesNeeded() > 0)
            ++askedTooMuch;
        // Handing out at most three bytes forces readMessage to loop; once the stream is empty the
        // source returns 0.
        const qsizetype given = std::min<qsizetype>({size, 3, stream.size()});
        std::copy_n(stream.constData(), given, buffer);
        stream.remove(0, given);
        return given;
    };
    QByteArray read;
    QCOMPARE(int(framer.readMessage(source, &read)), outcome);
    QCOMPARE(read, message);
    QCOMPARE(stream, left);
    QCOMPARE(askedTooMuch, 0);
}

QTEST_APPLESS_MAIN(tst_WireFramer)
#include "tst_WireFramer.moc"
