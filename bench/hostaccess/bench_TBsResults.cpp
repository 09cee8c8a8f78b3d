// Fetches a select of many rows by 10 columns from an in-process host simulator over
// loopback into a TBsResults, and compares it with SQLite alone producing the same
// rows from the same file. Prints rows per second, the row store's memory per row
// and per byte of row text, the process's peak memory, and the ratio of the times.
//
// The simulator's own select program streams the rows as SQLite reads them (the
// table's declared types settle the records). A second run replays the same rows,
// already encoded, from a bare loopback server: that is the client's stack alone
// (socket, framing, field decoding, row store, hand-over).
//
//   bench_TBsResults [rows]      (default 1000000)

#include "bench/BenchHost.h"
#include "hostaccess/TBsResults.h"
#include "hostaccess/TBsSysList.h"
#include "hostsim/HostSimulator.h"
#include "hostaccess/wire/ReplyBuilder.h"
#include "hostaccess/wire/WireConstants.h"

#include <QElapsedTimer>
#include <QFile>

#include <sqlite3.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <thread>

namespace {

const char *const columns = "ID, NAME, CITY, AMOUNT, QTY, CODE, CREATED, STATUS, NOTE, REGION";

bool exec(sqlite3 *db, const char *sql)
{
    char *error = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &error) == SQLITE_OK)
        return true;
    std::fprintf(stderr, "sqlite: %s\n", error);
    sqlite3_free(error);
    return false;
}

// Fills SAMPLE.BENCH with rows of varied, blank-padded text.
bool populate(const QString &file, int rows)
{
    sqlite3 *db = nullptr;
    if (sqlite3_open(file.toUtf8().constData(), &db) != SQLITE_OK)
        return false;
    bool ok = exec(db, "CREATE TABLE BENCH (ID INTEGER, NAME CHAR(20), CITY VARCHAR(30), "
                       "AMOUNT DECIMAL(11, 2), QTY INTEGER, CODE CHAR(4), CREATED CHAR(10), "
                       "STATUS CHAR(1), NOTE VARCHAR(40), REGION CHAR(8))")
              && exec(db, "BEGIN");
    static const char *const cities[] = {"Rochester", "Armonk", "Boulder", "Austin", "Raleigh"};
    static const char *const regions[] = {"NORTH", "SOUTH", "EAST", "WEST"};
    sqlite3_stmt *insert = nullptr;
    ok = ok && sqlite3_prepare_v2(db, "INSERT INTO BENCH VALUES (?,?,?,?,?,?,?,?,?,?)", -1,
                                  &insert, nullptr) == SQLITE_OK;
    for (int i = 0; ok && i < rows; ++i) {
        const QByteArray name = "Customer " + QByteArray::number(i);
        const QByteArray amount = QByteArray::number((i % 100000) / 100.0, 'f', 2);
        const QByteArray code = "C" + QByteArray::number(i % 997);
        const QByteArray created = QByteArray("2026-") + (i % 12 < 9 ? "0" : "")
                                   + QByteArray::number(i % 12 + 1) + "-15";
        const QByteArray note = "Order note " + QByteArray::number(i * 7 % 100003);
        sqlite3_bind_int(insert, 1, i);
        sqlite3_bind_text(insert, 2, name.constData(), int(name.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 3, cities[i % 5], -1, SQLITE_STATIC);
        sqlite3_bind_text(insert, 4, amount.constData(), int(amount.size()), SQLITE_TRANSIENT);
        sqlite3_bind_int(insert, 5, i % 250);
        sqlite3_bind_text(insert, 6, code.constData(), int(code.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 7, created.constData(), int(created.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 8, i % 3 ? "A" : "I", -1, SQLITE_STATIC);
        sqlite3_bind_text(insert, 9, note.constData(), int(note.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 10, regions[i % 4], -1, SQLITE_STATIC);
        ok = sqlite3_step(insert) == SQLITE_DONE;
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    ok = ok && exec(db, "COMMIT");
    sqlite3_close(db);
    return ok;
}

// SQLite alone producing the rows: every value of every row as text.
qint64 sqliteAlone(const QString &file, qint64 *textBytes, int *rows)
{
    sqlite3 *db = nullptr;
    sqlite3_open_v2(file.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt *select = nullptr;
    const QByteArray sql = QByteArray("SELECT ") + columns + " FROM BENCH";
    sqlite3_prepare_v2(db, sql.constData(), -1, &select, nullptr);
    QElapsedTimer timer;
    timer.start();
    *textBytes = 0;
    *rows = 0;
    while (sqlite3_step(select) == SQLITE_ROW) {
        for (int c = 0; c < 10; ++c) {
            sqlite3_column_text(select, c);
            *textBytes += sqlite3_column_bytes(select, c);
        }
        ++*rows;
    }
    const qint64 ns = timer.nsecsElapsed();
    sqlite3_finalize(select);
    sqlite3_close(db);
    return ns;
}

qint64 peakResidentKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toLongLong();
    }
    return -1;
}

// The replayed rows: the fields as the simulator describes the table.
QList<FieldDescription> benchFields()
{
    return {FieldDescription(QStringLiteral("ID"), Wire::RemoteLong, 4),
            FieldDescription(QStringLiteral("NAME"), Wire::RemoteChar, 20),
            FieldDescription(QStringLiteral("CITY"), Wire::RemoteChar, 30),
            FieldDescription(QStringLiteral("AMOUNT"), Wire::RemoteChar, 13),
            FieldDescription(QStringLiteral("QTY"), Wire::RemoteLong, 4),
            FieldDescription(QStringLiteral("CODE"), Wire::RemoteChar, 4),
            FieldDescription(QStringLiteral("CREATED"), Wire::RemoteChar, 10),
            FieldDescription(QStringLiteral("STATUS"), Wire::RemoteChar, 1),
            FieldDescription(QStringLiteral("NOTE"), Wire::RemoteChar, 40),
            FieldDescription(QStringLiteral("REGION"), Wire::RemoteChar, 8)};
}

// Rows of one value list each, from the bench table of the library file.
template<typename RowHandler>
void forEachRow(const QString &file, const RowHandler &handle)
{
    sqlite3 *db = nullptr;
    sqlite3_open_v2(file.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt *select = nullptr;
    const QByteArray sql = QByteArray("SELECT ") + columns + " FROM BENCH";
    sqlite3_prepare_v2(db, sql.constData(), -1, &select, nullptr);
    QStringList values;
    while (sqlite3_step(select) == SQLITE_ROW) {
        values.clear();
        for (int c = 0; c < 10; ++c)
            values.append(QString::fromLatin1(
                reinterpret_cast<const char *>(sqlite3_column_text(select, c))));
        handle(values);
    }
    sqlite3_finalize(select);
    sqlite3_close(db);
}

// The reply messages of the select: description, data records, end of call.
QList<QByteArray> encodeReplies(const QString &file)
{
    const QList<FieldDescription> fields = benchFields();
    QList<QByteArray> replies{ReplyBuilder::recordDescription(fields).value()};
    QList<QByteArray> records;
    const auto flush = [&] {
        if (!records.isEmpty())
            replies.append(ReplyBuilder::dataRecords(records).value());
        records.clear();
    };
    constexpr int recordsPerMessage = 10000; // packed into full messages
    forEachRow(file, [&](const QStringList &values) {
        records.append(ReplyBuilder::record(fields, values).value());
        if (records.size() == recordsPerMessage)
            flush();
    });
    flush();
    replies.append(ReplyBuilder::endOfCall(QByteArray()).value());
    return replies;
}

bool readExactly(int socket, char *data, qsizetype length)
{
    while (length > 0) {
        const ssize_t got = ::recv(socket, data, size_t(length), 0);
        if (got <= 0)
            return false;
        data += got;
        length -= got;
    }
    return true;
}

bool readRequest(int socket)
{
    char length[2];
    if (!readExactly(socket, length, 2))
        return false;
    QByteArray rest((quint8(length[0]) << 8 | quint8(length[1])) - 2, '\0');
    return readExactly(socket, rest.data(), rest.size());
}

void sendAll(int socket, const QList<QByteArray> &messages)
{
    for (const QByteArray &message : messages)
        ::send(socket, message.constData(), size_t(message.size()), MSG_NOSIGNAL);
}

// A loopback server that answers the sign-on, then the select with `replies`.
class ReplayHost
{
public:
    explicit ReplayHost(QList<QByteArray> replies) : m_replies(std::move(replies))
    {
        m_listener = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(m_listener, reinterpret_cast<sockaddr *>(&address), sizeof address);
        ::listen(m_listener, 1);
        socklen_t size = sizeof address;
        ::getsockname(m_listener, reinterpret_cast<sockaddr *>(&address), &size);
        m_port = ntohs(address.sin_port);
        m_thread = std::thread([this] { serve(); });
    }

    ~ReplayHost()
    {
        ::shutdown(m_listener, SHUT_RDWR);
        ::close(m_listener);
        m_thread.join();
    }

    quint16 port() const { return m_port; }

private:
    void serve()
    {
        const int socket = ::accept(m_listener, nullptr, nullptr);
        if (socket < 0)
            return;
        const int noDelay = 1;
        ::setsockopt(socket, IPPROTO_TCP, TCP_NODELAY, &noDelay, sizeof noDelay);
        if (readRequest(socket))
            sendAll(socket, {ReplyBuilder::endOfCall(QByteArray()).value()});
        if (readRequest(socket))
            sendAll(socket, m_replies);
        char byte;
        while (::recv(socket, &byte, 1, 0) > 0) {
        }
        ::close(socket);
    }

    QList<QByteArray> m_replies;
    int m_listener = -1;
    quint16 m_port = 0;
    std::thread m_thread;
};

// Reads every stored value once, as a grid would.
qint64 readAll(const TBsResults &results, qint64 *bytes)
{
    QElapsedTimer timer;
    timer.start();
    *bytes = 0;
    const RowStore &rows = results.RowList();
    for (int r = 0; r < rows.count(); ++r) {
        for (int c = 0; c < 10; ++c)
            *bytes += rows.rawValue(r, c).size();
    }
    return timer.nsecsElapsed();
}

int fail(const char *what)
{
    std::fprintf(stderr, "bench_TBsResults: %s\n", what);
    return 1;
}

} // namespace

int main(int argc, char **argv)
{
    const int rowCount = argc > 1 ? std::atoi(argv[1]) : 1000000;
    BenchHost bench(argc, argv, "bench_TBsResults");
    if (!bench.init())
        return 1;
    const QString sampleFile = bench.hostDir() + QStringLiteral("/libraries/")
                               + HostSimulator::sampleLibrary() + QStringLiteral(".db");
    if (!populate(sampleFile, rowCount))
        return fail("cannot fill the sample table");

    qint64 sqliteBytes = 0;
    int sqliteRows = 0;
    const qint64 sqliteNs = sqliteAlone(sampleFile, &sqliteBytes, &sqliteRows);

    if (!bench.start())
        return 1;

    const QString select = QStringLiteral("SELECT %1 FROM %2.BENCH")
                               .arg(QLatin1String(columns), HostSimulator::sampleLibrary());
    TBsResults results;
    results.BsComm = bench.systems().ActSystem();
    results.SqlPath = true;
    results.SqlStmt = select;
    const qint64 peakBeforeKb = peakResidentKb();
    QElapsedTimer timer;
    timer.start();
    results.Refresh();
    const qint64 stackNs = timer.nsecsElapsed();
    const qint64 peakAfterKb = peakResidentKb();
    bench.host().stop();

    qint64 replayNs = 0;
    int replayRows = 0;
    {
        ReplayHost replay(encodeReplies(sampleFile));
        BenchHost::configureSystem(QStringLiteral("REPLAY"), replay.port());
        TBsSysList replaySystems;
        if (!replaySystems.connectSystem(QStringLiteral("REPLAY"), BenchHost::user, BenchHost::password))
            return fail("cannot sign on to the replay host");
        TBsResults replayed;
        replayed.BsComm = replaySystems.ActSystem();
        replayed.SqlPath = true;
        replayed.SqlStmt = select;
        timer.start();
        replayed.Refresh();
        replayNs = timer.nsecsElapsed();
        replayRows = replayed.rowCount();
        replaySystems.Disconnect(replaySystems.ActSystem());
    }

    qint64 textBytes = 0;
    const qint64 readNs = readAll(results, &textBytes);
    const int rows = results.rowCount();
    if (rows != rowCount)
        return fail("the result set did not receive every row");
    const double storeBytes = double(results.RowList().memoryUsed());
    const double seconds = stackNs / 1e9;

    std::printf("rows fetched:                   %d by %zu columns\n", rows, results.ColList.size());
    std::printf("row text:                       %.1f bytes per row (trimmed)\n",
                double(textBytes) / rows);
    std::printf("whole stack:                    %.3f s, %.0f rows/s\n", seconds, rows / seconds);
    std::printf("SQLite alone:                   %.3f s, %.0f rows/s (%d rows, %.1f text bytes/row)\n",
                sqliteNs / 1e9, sqliteRows / (sqliteNs / 1e9), sqliteRows,
                double(sqliteBytes) / sqliteRows);
    std::printf("stack time / SQLite time:       %.2f\n", double(stackNs) / double(sqliteNs));
    std::printf("client stack alone (replayed):  %.3f s, %.0f rows/s (%d rows)\n",
                replayNs / 1e9, replayRows / (replayNs / 1e9), replayRows);
    std::printf("client stack / SQLite time:     %.2f\n", double(replayNs) / double(sqliteNs));
    std::printf("row store memory:               %.1f bytes per row, %.2f bytes per byte of row text\n",
                storeBytes / rows, storeBytes / double(textBytes));
    std::printf("process peak (incl. simulator): %.1f MB before, %.1f MB after, %.1f bytes per row\n",
                peakBeforeKb / 1024.0, peakAfterKb / 1024.0,
                (peakAfterKb - peakBeforeKb) * 1024.0 / rows);
    std::printf("reading every stored value:     %.3f s, %.0f values/s\n", readNs / 1e9,
                rows * 10.0 / (readNs / 1e9));
    return 0;
}
