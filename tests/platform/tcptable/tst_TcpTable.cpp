/*
 * Checks that ProcNetTcp::parse turns kernel TCP table text into TcpConnection rows, and that
 * TcpTable reads both net/tcp and net/tcp6 under a given root and attaches owning process ids.
 * Fixture texts come from SRCDIR/fixtures. The reading tests write generated tables and fake
 * per-process descriptor links into a temporary directory that TcpTable treats as its root.
 * machineTable instead uses the default root with a live loopback connection, so it depends on the
 * running kernel.
 */
#include "platform/tcptable/ProcNetTcp.h"
#include "platform/tcptable/TcpTable.h"

#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include <unistd.h>

// The fixtures are the texts a little-endian kernel writes.
Q_DECLARE_METATYPE(TcpConnection)

namespace {

// Packs a dotted address into one host-order word with the first part in the top byte, e.g.
// ipv4(127, 0, 0, 1) gives 0x7F000001, the form the tests compare against parsed addresses.
constexpr quint32 ipv4(int a, int b, int c, int d)
{
    return quint32(a) << 24 | quint32(b) << 16 | quint32(c) << 8 | quint32(d);
}

// An unreadable fixture yields an empty array rather than failing here, so a missing file shows up
// as a wrong comparison in the test that used it.
QByteArray fixture(const QString &name)
{
    QFile file(QStringLiteral(SRCDIR "/fixtures/") + name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The parent directory (such as net/) is created first because the temporary root starts empty;
// the result is true only when every byte was written.
bool writeFile(const QString &path, const QByteArray &text)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
}

// One line as the kernel writes it, for a.b.c.d addresses and the ports given.
QByteArray procLine(int slot, quint32 local, quint16 localPort, quint32 remote, quint16 remotePort,
                    int state, quint64 inode, bool mapped)
{
    // qToBigEndian puts the bytes in a.b.c.d order in memory, so on a little-endian host the
    // printed number reverses them, as the kernel's text does. Each address is 8 upper-case hex
    // digits; a mapped address adds a 24-digit prefix, making the 32 digits of an IPv6 column.
    const auto address = [mapped](quint32 ip) {
        const QByteArray word = QByteArray::number(qToBigEndian(ip) /* bytes a.b.c.d in memory */,
                                                   16).toUpper().rightJustified(8, '0');
        return mapped ? QByteArray("0000000000000000FFFF0000") + word : word;
    };
    // Ports are 4 upper-case hex digits, e.g. 9910 becomes 26B6, and the state is 2; the slot is
    // right-aligned to 4 places. The later columns are fixed filler except the decimal inode,
    // which sits where the table is read for it.
    return QByteArray::number(slot).rightJustified(4, ' ') + ": " + address(local) + ':'
        + QByteArray::number(localPort, 16).toUpper().rightJustified(4, '0') + ' ' + address(remote)
        + ':' + QByteArray::number(remotePort, 16).toUpper().rightJustified(4, '0') + ' '
        + QByteArray::number(state, 16).toUpper().rightJustified(2, '0')
        + " 00000000:00000000 00:00000000 00000000  1000        0 " + QByteArray::number(inode)
        + " 1 0000000000000000 20 4 30 10 -1\n";
}

} // namespace

class tst_TcpTable : public QObject
{
    Q_OBJECT

private slots:
    void parse_data();
    void parse();
    void threeThousandRows();
    void owners();
    void missingFilesGiveAnEmptyTable();
    void machineTable();
};

void tst_TcpTable::parse_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QList<TcpConnection>>("expected");

    // The expected list is compared in order, so the rows must come out in the order the fixture
    // gives them; lines the parser cannot read must add nothing.
    QTest::newRow("IPv4, damaged lines skipped")
        << fixture(QStringLiteral("tcp"))
        << QList<TcpConnection>{
               {10, ipv4(127, 0, 0, 1), 3306, 0, 0, 28236, 0},
               {1, ipv4(10, 0, 2, 15), 41458, ipv4(10, 0, 2, 42), 9910, 31337, 0},
               {6, ipv4(10, 0, 2, 15), 41460, ipv4(10, 0, 2, 42), 9910, 0, 0},
           };
    // From the IPv6 table only the rows the test treats as IPv4-mapped are expected, and their
    // addresses come back as plain IPv4 words.
    QTest::newRow("IPv6: only IPv4-mapped connections")
        << fixture(QStringLiteral("tcp6"))
        << QList<TcpConnection>{
               {1, ipv4(127, 0, 0, 1), 45764, ipv4(127, 0, 0, 1), 9910, 42000, 0},
           };
    QTest::newRow("empty") << QByteArray() << QList<TcpConnection>{};
    // The first 80 bytes of the fixture; the row expects them to give no connection.
    QTest::newRow("header only") << fixture(QStringLiteral("tcp")).left(80) << QList<TcpConnection>{};
}

void tst_TcpTable::parse()
{
    QFETCH(QByteArray, text);
    QFETCH(QList<TcpConnection>, expected);
    // QCOMPARE on the lists needs TcpConnection to compare equal member by member, which is why
    // the metatype is declared above.
    QCOMPARE(ProcNetTcp::parse(text), expected);
}

void tst_TcpTable::threeThousandRows()
{
    QTemporaryDir proc;
    QVERIFY(proc.isValid());
    // Keeps only the header line, up to and including its first newline, so every data row in the
    // files is a generated one.
    QByteArray tcp = fixture(QStringLiteral("tcp")).left(fixture(QStringLiteral("tcp")).indexOf('\n') + 1);
    QByteArray tcp6 = fixture(QStringLiteral("tcp6")).left(fixture(QStringLiteral("tcp6")).indexOf('\n') + 1);
    for (int i = 0; i < 3000; ++i) {
        const bool mapped = i % 3 == 2;
        (mapped ? tcp6 : tcp) += procLine(i, ipv4(192, 168, i / 256, i % 256), quint16(10000 + i),
                                          ipv4(10, 1, 2, 3), 9910, 1 + i % 11, 500000 + quint64(i),
                                          mapped);
    }
    QVERIFY(writeFile(proc.filePath(QStringLiteral("net/tcp")), tcp));
    QVERIFY(writeFile(proc.filePath(QStringLiteral("net/tcp6")), tcp6));

    // The count of 3000 shows the rows of both files are merged into one list.
    const QList<TcpConnection> connections = TcpTable(proc.path()).read();
    QCOMPARE(connections.size(), 3000);
    QSet<quint16> ports;
    for (const TcpConnection &connection : connections) {
        // The result order is not assumed: each row is matched to its generating index through its
        // local port, which is unique per row.
        const int i = connection.localPort - 10000;
        QCOMPARE(connection.localAddress, ipv4(192, 168, i / 256, i % 256));
        QCOMPARE(connection.remoteAddress, ipv4(10, 1, 2, 3));
        QCOMPARE(connection.remotePort, quint16(9910));
        QCOMPARE(connection.state, 1 + i % 11);
        QCOMPARE(connection.inode, 500000 + quint64(i));
        ports.insert(connection.localPort);
    }
    // 3000 distinct ports alongside a size of 3000 shows no row was dropped or returned twice.
    QCOMPARE(ports.size(), 3000);
}

// Owners are found through the links of each process's descriptors; a socket no
// process shows stays without one.
void tst_TcpTable::owners()
{
    QTemporaryDir proc;
    QVERIFY(proc.isValid());
    QVERIFY(writeFile(proc.filePath(QStringLiteral("net/tcp")), fixture(QStringLiteral("tcp"))));
    QVERIFY(writeFile(proc.filePath(QStringLiteral("net/tcp6")), fixture(QStringLiteral("tcp6"))));
    // Builds <root>/<process>/fd/<fd> as a symbolic link whose target text has the form the kernel
    // gives descriptor links.
    const auto link = [&](const QString &process, const QString &fd, const QString &target) {
        QDir().mkpath(proc.filePath(process + QStringLiteral("/fd")));
        return QFile::link(target, proc.filePath(process + QStringLiteral("/fd/") + fd));
    };
    QVERIFY(link(QStringLiteral("4711"), QStringLiteral("3"), QStringLiteral("socket:[31337]")));
    // A pipe with the same number as socket 42000 must not make process 4711 its owner.
    QVERIFY(link(QStringLiteral("4711"), QStringLiteral("4"), QStringLiteral("pipe:[42000]")));
    QVERIFY(link(QStringLiteral("815"), QStringLiteral("7"), QStringLiteral("socket:[42000]")));
    // A link under the non-numeric entry self names socket 28236, yet the test expects that
    // connection to stay without an owner.
    QVERIFY(link(QStringLiteral("self"), QStringLiteral("3"), QStringLiteral("socket:[28236]")));

    // Keyed by inode; the rows with inode 0 all land on the same key, which the last check reads.
    QHash<quint64, quint32> owners;
    for (const TcpConnection &connection : TcpTable(proc.path()).read())
        owners.insert(connection.inode, connection.processId);
    QCOMPARE(owners.value(31337), 4711u);
    QCOMPARE(owners.value(42000), 815u);
    QCOMPARE(owners.value(28236), 0u);
    QCOMPARE(owners.value(0), 0u);
}

void tst_TcpTable::missingFilesGiveAnEmptyTable()
{
    QTemporaryDir proc;
    // The temporary root has no net directory at all, so neither table file exists.
    QVERIFY(TcpTable(proc.path()).read().isEmpty());
}

// The real kernel: this process's own connection is in the table with its owner.
void tst_TcpTable::machineTable()
{
    // A real listening socket and a client connected to it over loopback put an established row
    // into the kernel table for this process.
    QTcpServer server;
    QVERIFY(server.listen(QHostAddress::LocalHost));
    QTcpSocket client;
    client.connectToHost(QHostAddress::LocalHost, server.serverPort());
    QVERIFY(client.waitForConnected(5000));

    bool found = false;
    for (const TcpConnection &connection : TcpTable().read()) {
        // Matching on the client's local port with the server's port as the remote picks the
        // client's side; the accepted socket on the server has those two ports the other way
        // round.
        if (connection.localPort == client.localPort() && connection.remotePort == server.serverPort()) {
            QCOMPARE(connection.state, 1);
            QCOMPARE(connection.localAddress, ipv4(127, 0, 0, 1));
            QCOMPARE(connection.remoteAddress, ipv4(127, 0, 0, 1));
            // The owner found through this process's descriptors must be this process.
            QCOMPARE(connection.processId, quint32(getpid()));
            found = true;
        }
    }
    QVERIFY(found);
}

QTEST_GUILESS_MAIN(tst_TcpTable)
#include "tst_TcpTable.moc"
