/*
 * Checks one TcpRows record against fixed bytes: writeCount puts a count in the first HeaderLength
 * bytes, writeRow puts a row after it, and readCount and readRow must give both back. The expected
 * hex shows seven four-byte little-endian values, the count followed by the row's six fields, with
 * 0xC0A80102 written as 02 01 a8 c0.
 */
#include "hostaccess/wire/TcpRows.h"

#include <QTest>

class tst_TcpRows : public QObject
{
    Q_OBJECT

private slots:
    void goldenBytes();
};

// The layout both sides of YKIP rely on, byte for byte.
void tst_TcpRows::goldenBytes()
{
    // Filling the buffer with 0xFF first means any byte the writers leave unset would show up as
    // ff; the zero bytes after ffff prove the writer writes the field's full four bytes.
    QByteArray buffer(int(TcpRows::bufferSize(1)), '\xFF');
    TcpRows::writeCount(buffer.data(), 1);
    const TcpRows::Row row{TcpRows::Listen, 0xC0A80102, 9918, 0x0A000001, 0xFFFF, 0x01020304};
    TcpRows::writeRow(buffer.data() + TcpRows::HeaderLength, row);
    QCOMPARE(buffer.toHex(), QByteArray("01000000"
                                        "0a000000"
                                        "0201a8c0"
                                        "be260000"
                                        "0100000a"
                                        "ffff0000"
                                        "04030201"));
    QCOMPARE(TcpRows::readCount(buffer.constData()), quint16(1));
    QCOMPARE(TcpRows::readRow(buffer.constData() + TcpRows::HeaderLength), row);
}

QTEST_APPLESS_MAIN(tst_TcpRows)
#include "tst_TcpRows.moc"
