/*
 * Tests ByteReader and ByteWriter on the wire encoding: big-endian Short and Long values, a VChar
 * made of a two-byte length followed by its bytes, and a name of exactly twelve bytes. The reader
 * is expected to fail, without moving, on any read that needs more bytes than remain, and to stay
 * failed afterwards. The writer is expected to refuse any write beyond its capacity, writing
 * nothing and setting overflowed.
 */
#include "hostaccess/wire/ByteReader.h"
#include "hostaccess/wire/ByteWriter.h"

#include <QTest>

class tst_WireBytes : public QObject
{
    Q_OBJECT

private slots:
    void readerStopsAtTheEnd_data();
    void readerStopsAtTheEnd();
    void readerReadsBigEndian();
    void writerStopsAtItsCapacity_data();
    void writerStopsAtItsCapacity();
    void writerWritesBigEndian();
};

void tst_WireBytes::readerStopsAtTheEnd_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("start");
    // The read column names the reader call to make; "bytes:n" means readBytes(n), with n taken
    // after the colon.
    QTest::addColumn<QString>("read"); // short, vchar, name or bytes:n

    QTest::newRow("a Short of one byte") << QByteArray::fromHex("01") << 0 << "short";
    QTest::newRow("a Short after the end") << QByteArray::fromHex("0102") << 2 << "short";
    QTest::newRow("a VChar longer than the rest") << QByteArray::fromHex("000541") << 0 << "vchar";
    // FFFF read as a signed length is -1, which must fail like a length that is too long.
    QTest::newRow("a VChar of negative length") << QByteArray::fromHex("FFFF41") << 0 << "vchar";
    // A name needs twelve bytes, so eleven are one short.
    QTest::newRow("a name of eleven bytes") << QByteArray(11, 'N') << 0 << "name";
    QTest::newRow("a negative count of bytes") << QByteArray(4, 'B') << 0 << "bytes:-1";
    // A start beyond the data must fail even for a zero-byte read, and the position must not end
    // up past the end.
    QTest::newRow("a start past the end") << QByteArray(4, 'B') << 5 << "bytes:0";
}

void tst_WireBytes::readerStopsAtTheEnd()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, start);
    QFETCH(QString, read);
    ByteReader reader(bytes, start);
    const qsizetype before = reader.position();
    if (read == "short")
        QCOMPARE(reader.readShort(), 0);
    else if (read == "vchar")
        QVERIFY(reader.readVChar().isEmpty());
    else if (read == "name")
        QVERIFY(reader.readName().isEmpty());
    else
        QVERIFY(reader.readBytes(read.section(':', 1).toInt()).isEmpty());
    QVERIFY(reader.failed());
    QVERIFY(reader.position() <= bytes.size());
    // A failed read leaves the position where it was, unless the start itself was beyond the data.
    QVERIFY(start > bytes.size() || reader.position() == before);
    // Once failed, a reader stays failed even for reads that would fit.
    QCOMPARE(reader.readBytes(0).size(), 0);
    QVERIFY(reader.failed());
}

void tst_WireBytes::readerReadsBigEndian()
{
    // Laid out as: FFFE is the Short -2, 0003 414243 is a VChar of three bytes, then a twelve-byte
    // blank-padded name, then one spare byte.
    const QByteArray bytes = QByteArray::fromHex("FFFE 0003414243 4E414D452020202020202020 99");
    ByteReader reader(bytes);
    QCOMPARE(reader.readShort(), -2);
    QCOMPARE(reader.readVChar(), QByteArrayView("ABC"));
    QCOMPARE(reader.readName(), QByteArrayView("NAME        "));
    QCOMPARE(reader.remaining(), 1);
    QVERIFY(reader.skip(1));
    QVERIFY(reader.atEnd());
    QVERIFY(!reader.failed());
}

void tst_WireBytes::writerStopsAtItsCapacity_data()
{
    QTest::addColumn<int>("capacity");
    QTest::addColumn<QString>("write");

    QTest::newRow("a Short into one byte") << 1 << "short";
    QTest::newRow("a Long into three bytes") << 3 << "long";
    // "ABC" as a VChar needs 2 + 3 = 5 bytes, one more than the capacity of 4.
    QTest::newRow("a VChar whose text does not fit") << 4 << "vchar";
    QTest::newRow("a name into eleven bytes") << 11 << "name";
    // Nothing has been written, so position 0 lies beyond the written data even though the
    // capacity is 8.
    QTest::newRow("a Short put past the end") << 8 << "put";
}

void tst_WireBytes::writerStopsAtItsCapacity()
{
    QFETCH(int, capacity);
    QFETCH(QString, write);
    ByteWriter writer(capacity);
    if (write == "short")
        writer.writeShort(1);
    else if (write == "long")
        writer.writeLong(1);
    else if (write == "vchar")
        writer.writeVChar("ABC");
    else if (write == "name")
        writer.writeName("N");
    else
        writer.putShort(0, 1);
    QVERIFY(writer.overflowed());
    // A refused write leaves nothing behind, not even the part that would have fit.
    QCOMPARE(writer.size(), 0);
}

void tst_WireBytes::writerWritesBigEndian()
{
    ByteWriter writer(64);
    writer.writeShort(0);
    writer.writeLong(-2);
    writer.writeVChar("AB");
    // A name longer than twelve bytes is cut to its first twelve, and "ID" is padded with blanks
    // to twelve.
    writer.writeName("DAYSSINCECREATION");
    writer.writeName("ID");
    // putShort overwrites the Short already written at 0 with the total size: 2 + 4 + 4 + 12 + 12
    // = 34, or 0x0022.
    writer.putShort(0, qint16(writer.size()));
    QVERIFY(!writer.overflowed());
    QCOMPARE(writer.bytes().toHex(' '),
             QByteArray::fromHex("0022 FFFFFFFE 00024142 4441595353494E4345435245 494420202020202020202020").toHex(' '));
}

QTEST_APPLESS_MAIN(tst_WireBytes)
#include "tst_WireBytes.moc"
