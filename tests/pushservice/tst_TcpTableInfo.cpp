/*
 * Checks how TcpTableInfo copies a TCP table into a caller's buffer, where the table is read from
 * a temporary folder laid out like proc. writeTable writes the folder's net/tcp text and TcpTable
 * reads it from that folder. Each test then calls getTcpTableInfo with a size that goes in and
 * comes back out, and reads the result back with TcpRows. sizeContract covers the too-small and
 * fitting cases, and rowsAsTheHostReadsThem pins the exact bytes.
 */
#include "hostaccess/wire/TcpRows.h"
#include "pushservice/TcpTableInfo.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

#include <vector>

namespace {

// A proc folder whose IPv4 table holds `rows` established connections.
bool writeTable(const QTemporaryDir &proc, int rows)
{
    // Each row gets local port 1000 + i as four upper-case hex digits (1000 gives 03E8), state 01
    // and inode 7000 + i; the header line adds no row.
    QByteArray text = "  sl  local_address rem_address   st tx_queue rx_queue tr tm->when retrnsmt   uid  timeout inode\n";
    for (int i = 0; i < rows; ++i) {
        text += "   0: 0100007F:" + QByteArray::number(1000 + i, 16).toUpper().rightJustified(4, '0')
            + " 0100007F:26B6 01 00000000:00000000 00:00000000 00000000  1000        0 "
            + QByteArray::number(7000 + i) + " 1 0000000000000000 20 4 30 10 -1\n";
    }
    // The net folder must exist before the file can be created, and a failed open or a short write
    // returns false so the test stops at QVERIFY.
    QDir().mkpath(proc.filePath(QStringLiteral("net")));
    QFile file(proc.filePath(QStringLiteral("net/tcp")));
    return file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
}

} // namespace

class tst_TcpTableInfo : public QObject
{
    Q_OBJECT

private slots:
    void sizeContract_data();
    void sizeContract();
    void rowsAsTheHostReadsThem();
};

void tst_TcpTableInfo::sizeContract_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<quint32>("given");
    QTest::addColumn<quint32>("result");
    QTest::newRow("no rows") << 0 << 5000u << TcpTableInfo::Filled;
    QTest::newRow("fits exactly") << 3 << TcpRows::bufferSize(3) << TcpTableInfo::Filled;
    QTest::newRow("one byte short") << 3 << TcpRows::bufferSize(3) - 1 << TcpTableInfo::BufferTooSmall;
    // At 24 bytes a row, as the byte test below shows, 250 rows need 6000 bytes plus the count,
    // well past the 5000 given.
    QTest::newRow("more than the first buffer") << 250 << 5000u << TcpTableInfo::BufferTooSmall;
}

// When the table does not fit, the size it needs comes back and the buffer is left
// alone; when it fits, the size used.
void tst_TcpTableInfo::sizeContract()
{
    QFETCH(int, rows);
    QFETCH(quint32, given);
    QFETCH(quint32, result);
    QTemporaryDir proc;
    QVERIFY(writeTable(proc, rows));
    TcpTableInfo info{TcpTable(proc.path())};
    info.setLocalAddress(0x0A00020F);

    // Every byte starts as 0x5A, and the 16 spare bytes past the given size let the all_of check
    // catch a write beyond it when the call refuses.
    std::vector<char> buffer(given + 16, '\x5A');
    quint32 size = given;
    quint32 localIp = 0;
    QCOMPARE(info.getTcpTableInfo(&localIp, buffer.data(), &size), result);
    // The size needed for every row comes back in both outcomes, and localIp is written even when
    // the buffer is too small.
    QCOMPARE(size, TcpRows::bufferSize(rows));
    QCOMPARE(localIp, 0x0A00020Fu);
    if (result == TcpTableInfo::BufferTooSmall) {
        QVERIFY(std::all_of(buffer.begin(), buffer.end(), [](char c) { return c == '\x5A'; }));
        // Retrying with exactly the reported size must fill, which ties the size given back on
        // refusal to the size really used.
        buffer.assign(size, 0);
        QCOMPARE(info.getTcpTableInfo(&localIp, buffer.data(), &size), TcpTableInfo::Filled);
    }
    QCOMPARE(TcpRows::readCount(buffer.data()), quint16(rows));
}

void tst_TcpTableInfo::rowsAsTheHostReadsThem()
{
    QTemporaryDir proc;
    QVERIFY(writeTable(proc, 2));
    TcpTableInfo info{TcpTable(proc.path())};
    std::vector<char> buffer(5000);
    quint32 size = 5000;
    quint32 localIp = 1;
    info.getTcpTableInfo(&localIp, buffer.data(), &size);
    QCOMPARE(localIp, 0u);
    // 52 bytes is four for the count word plus 24 per row, six 4-byte little-endian fields each,
    // as the hex shows; no local address was set, so 0 overwrites the 1.
    QCOMPARE(size, 52u);
    const QByteArray bytes(buffer.data(), 52);
    // count 2, unused, then state 1, 127.0.0.1:1000 -> 127.0.0.1:9910, no owner seen
    QCOMPARE(bytes.toHex(),
             QByteArray("02000000"
                        "01000000" "0100007f" "e8030000" "0100007f" "b6260000" "00000000"
                        "01000000" "0100007f" "e9030000" "0100007f" "b6260000" "00000000"));
    // The first row starts right after the 4-byte count word.
    QCOMPARE(TcpRows::readRow(buffer.data() + 4),
             (TcpRows::Row{TcpRows::Established, 0x7F000001, 1000, 0x7F000001, 9910, 0}));
}

// Runs without an application object, as these tests touch only files and buffers.
QTEST_APPLESS_MAIN(tst_TcpTableInfo)
#include "tst_TcpTableInfo.moc"
