// Fetches a select of many rows by 10 columns into a TBsResults, from the host
// simulator in this process and from `hostsim serve` in its own, and compares it,
// round by round in alternating order, with SQLite alone producing the same rows and
// with a local PostgreSQL server read through libpq (skipped with a message when the
// server packages are missing). Prints for each the first (cold) run and the median
// and spread of the warm ones, their ratios, and the client's memory per byte of row
// text (measured from outside as the growth of the resident set of this process,
// which holds only the client while it fetches from `hostsim serve`). Each measure
// ends when its rows are freed again, and is taken in wall time and in CPU time: the
// CPU of this process, plus that of `hostsim serve` for the fetch from it.
//
// A further measure replays the same rows, already encoded, from a bare loopback
// server: that is the client's stack alone (socket, framing, field decoding, row
// store, hand-over).
//
//   bench_TBsResults [rows] [rounds]      (default 1000000 rows, 5 rounds)

#include "hostaccess/TBsComm.h"
#include "hostaccess/TBsResults.h"
#include "hostaccess/TBsSysList.h"
#include "hostsim/HostSimulator.h"
#include "hostaccess/wire/ReplyBuilder.h"
#include "hostaccess/wire/WireConstants.h"
#include "platform/Registry.h"
#include "bench/common/Offscreen.h"
#include "bench/common/Timings.h"
#include "bench/hostaccess/PostgresCluster.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTcpServer>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <arpa/inet.h>
#include <sys/resource.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <thread>

namespace {

const char *const columns = "ID, NAME, CITY, AMOUNT, QTY, CODE, CREATED, STATUS, NOTE, REGION";
const QString systemName = QStringLiteral("BENCH");
const QString user = QStringLiteral("BENCHUSR");
const QString password = QStringLiteral("bench-Pw1");

bool exec(sqlite3 *db, const char *sql)
{
    char *error = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &error) == SQLITE_OK)
        return true;
    std::fprintf(stderr, "sqlite: %s\n", error);
    sqlite3_free(error);
    return false;
}

const char *const createTable = "CREATE TABLE BENCH (ID INTEGER, NAME CHAR(20), CITY VARCHAR(30), "
                                "AMOUNT DECIMAL(11, 2), QTY INTEGER, CODE CHAR(4), CREATED CHAR(10), "
                                "STATUS CHAR(1), NOTE VARCHAR(40), REGION CHAR(8))";

// The values of row i: varied, blank-padded text and numbers.
std::array<QByteArray, 10> rowValues(int i)
{
    static const char *const cities[] = {"Rochester", "Armonk", "Boulder", "Austin", "Raleigh"};
    static const char *const regions[] = {"NORTH", "SOUTH", "EAST", "WEST"};
    return {QByteArray::number(i),
            "Customer " + QByteArray::number(i),
            cities[i % 5],
            QByteArray::number((i % 100000) / 100.0, 'f', 2),
            QByteArray::number(i % 250),
            "C" + QByteArray::number(i % 997),
            QByteArray("2026-") + (i % 12 < 9 ? "0" : "") + QByteArray::number(i % 12 + 1) + "-15",
            i % 3 ? "A" : "I",
            "Order note " + QByteArray::number(i * 7 % 100003),
            regions[i % 4]};
}

// Row i as a line of COPY text.
QByteArray copyLine(int i)
{
    const auto values = rowValues(i);
    QByteArray line;
    for (const QByteArray &value : values)
        line += value + '\t';
    line.back() = '\n';
    return line;
}

// Fills SAMPLE.BENCH.
bool populate(const QString &file, int rows)
{
    sqlite3 *db = nullptr;
    if (sqlite3_open(file.toUtf8().constData(), &db) != SQLITE_OK)
        return false;
    bool ok = exec(db, createTable) && exec(db, "BEGIN");
    sqlite3_stmt *insert = nullptr;
    ok = ok && sqlite3_prepare_v2(db, "INSERT INTO BENCH VALUES (?,?,?,?,?,?,?,?,?,?)", -1,
                                  &insert, nullptr) == SQLITE_OK;
    for (int i = 0; ok && i < rows; ++i) {
        const auto values = rowValues(i);
        for (int c = 0; c < 10; ++c) {
            if (c == 0 || c == 4)
                sqlite3_bind_int(insert, c + 1, values[c].toInt());
            else
                sqlite3_bind_text(insert, c + 1, values[c].constData(), int(values[c].size()),
                                  SQLITE_TRANSIENT);
        }
        ok = sqlite3_step(insert) == SQLITE_DONE;
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    ok = ok && exec(db, "COMMIT");
    sqlite3_close(db);
    return ok;
}

// SQLite alone producing the rows: every value of every row as text, from preparing
// the select to finalizing it, on a connection already open.
void sqliteAlone(sqlite3 *db, qint64 *textBytes, int *rows)
{
    sqlite3_stmt *select = nullptr;
    const QByteArray sql = QByteArray("SELECT ") + columns + " FROM BENCH";
    sqlite3_prepare_v2(db, sql.constData(), -1, &select, nullptr);
    *textBytes = 0;
    *rows = 0;
    while (sqlite3_step(select) == SQLITE_ROW) {
        for (int c = 0; c < 10; ++c) {
            sqlite3_column_text(select, c);
            *textBytes += sqlite3_column_bytes(select, c);
        }
        ++*rows;
    }
    sqlite3_finalize(select);
}

// CPU seconds this process has used, all its threads.
double processCpuSeconds()
{
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// CPU seconds another process has used, all its threads (to the clock tick).
double processCpuSeconds(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray line = stat.readAll();
    // The fields after the command name, which ends with the last ')'.
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 13)
        return 0;
    return double(fields[11].toLongLong() + fields[12].toLongLong()) / double(::sysconf(_SC_CLK_TCK));
}

// Wall and CPU time of a measure.
struct Measure
{
    Timings wall;
    Timings cpu;

    // Times `work`; `otherCpu` gives the CPU seconds of a process it also runs in.
    template<typename Work>
    void take(Work &&work, const std::function<double()> &otherCpu = {})
    {
        const double cpuBefore = processCpuSeconds() + (otherCpu ? otherCpu() : 0);
        wall.add(secondsOf(work));
        cpu.add(processCpuSeconds() + (otherCpu ? otherCpu() : 0) - cpuBefore);
    }

    void print(const char *name) const
    {
        wall.print(name);
        cpu.print("  CPU");
    }
};

// The resident set of this process now.
qint64 residentKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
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
    ReplayHost(QList<QByteArray> replies, int selects)
        : m_replies(std::move(replies))
        , m_selects(selects)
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
        for (int i = 0; i < m_selects && readRequest(socket); ++i)
            sendAll(socket, m_replies);
        char byte;
        while (::recv(socket, &byte, 1, 0) > 0) {
        }
        ::close(socket);
    }

    QList<QByteArray> m_replies;
    int m_selects;
    int m_listener = -1;
    quint16 m_port = 0;
    std::thread m_thread;
};

void configureSystem(const QString &system, quint16 port)
{
    Registry key;
    key.openKey(TBsComm::systemKey(system), true);
    key.writeInteger(QStringLiteral("CommType"), TBsComm::Tcp);
    key.writeBool(QStringLiteral("Compress"), false);
    key.writeString(QStringLiteral("IpAddress"), QStringLiteral("127.0.0.1"));
    key.writeString(QStringLiteral("Port"), QString::number(port));
}

// Reads every stored value once, as a grid would; the bytes read.
qint64 readAll(const TBsResults &results)
{
    qint64 bytes = 0;
    const RowStore &rows = results.RowList();
    for (int r = 0; r < rows.count(); ++r) {
        for (int c = 0; c < 10; ++c)
            bytes += rows.rawValue(r, c).size();
    }
    return bytes;
}

// `hostsim serve` on a host folder of its own, on a free loopback port.
class ServedHost
{
public:
    explicit ServedHost(const QString &dir)
    {
        m_process.setProgram(QStringLiteral(HOSTSIM_PROGRAM));
        m_process.setArguments({QStringLiteral("serve"), dir, QStringLiteral("--listen"),
                                QStringLiteral("127.0.0.1:%1").arg(freePort())});
        m_process.start();
        if (m_process.waitForReadyRead(30000)) {
            const QByteArray line = m_process.readLine();
            m_port = quint16(line.mid(line.lastIndexOf(':') + 1).split(' ').first().toUInt());
        }
    }
    ~ServedHost()
    {
        m_process.terminate();
        m_process.waitForFinished(10000);
    }
    quint16 port() const { return m_port; }
    qint64 pid() const { return m_process.processId(); }

private:
    static quint16 freePort()
    {
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost, 0);
        return probe.serverPort();
    }

    QProcess m_process;
    quint16 m_port = 0;
};

// A result set of the select on one configured system.
std::unique_ptr<TBsResults> fetch(TBsComm *system, const QString &select)
{
    auto results = std::make_unique<TBsResults>();
    results->BsComm = system;
    results->SqlPath = true;
    results->SqlStmt = select;
    results->Refresh();
    return results;
}

int fail(const char *what)
{
    std::fprintf(stderr, "bench_TBsResults: %s\n", what);
    return 1;
}

} // namespace

struct Measures
{
    Measure sqlite, inProcess, served, postgres, replayed;
};

int main(int argc, char **argv)
{
    const int rowCount = argc > 1 ? std::atoi(argv[1]) : 1000000;
    const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
    QTemporaryDir dir;
    qputenv("PILVARO_REGISTRY", dir.filePath(QStringLiteral("registry.db")).toUtf8());
    useOffscreenByDefault();
    QApplication app(argc, argv);

    // Two hosts of the same rows: one in this process, one served by its own.
    const QString hostDir = dir.filePath(QStringLiteral("host"));
    const QString servedDir = dir.filePath(QStringLiteral("served"));
    const QString sampleFile = QStringLiteral("/libraries/") + HostSimulator::sampleLibrary() + QStringLiteral(".db");
    QString error;
    if (!HostSimulator::initHost(hostDir, &error) || !HostSimulator::initHost(servedDir, &error))
        return fail(qPrintable(error));
    if (!populate(hostDir + sampleFile, rowCount))
        return fail("cannot fill the sample table");
    QFile::remove(servedDir + sampleFile);
    if (!QFile::copy(hostDir + sampleFile, servedDir + sampleFile)
        || !HostSimulator(servedDir).addUser(user, password, &error))
        return fail("cannot prepare the served host");

    HostSimulator host(hostDir);
    if (!host.addUser(user, password, &error) || !host.start(QHostAddress::LocalHost, 0, &error))
        return fail(qPrintable(error));
    configureSystem(systemName, host.port());
    ServedHost served(servedDir);
    if (!served.port())
        return fail("hostsim serve did not start");
    configureSystem(QStringLiteral("SERVED"), served.port());
    ReplayHost replay(encodeReplies(hostDir + sampleFile), rounds);
    configureSystem(QStringLiteral("REPLAY"), replay.port());
    TBsSysList systems;
    std::map<QString, TBsComm *> connections;
    for (const QString &name : {systemName, QStringLiteral("SERVED"), QStringLiteral("REPLAY")}) {
        if (!systems.connectSystem(name, user, password))
            return fail("cannot sign on to the hosts");
        connections[name] = systems.ActSystem();
    }

    PostgresCluster postgres;
    const QByteArray pgSelect = QByteArray("SELECT ") + columns + " FROM BENCH";
    if (postgres.isRunning() && !postgres.load(createTable, "BENCH", rowCount, copyLine))
        return fail("cannot fill the PostgreSQL table");

    const QString select = QStringLiteral("SELECT %1 FROM %2.BENCH")
                               .arg(QLatin1String(columns), HostSimulator::sampleLibrary());
    Measures measures;
    sqlite3 *sqliteDb = nullptr;
    sqlite3_open_v2((hostDir + sampleFile).toUtf8().constData(), &sqliteDb, SQLITE_OPEN_READONLY, nullptr);
    const auto servedCpu = [&served] { return processCpuSeconds(served.pid()); };
    // Each fetch checks its rows, and frees them before its time ends.
    const auto fetchFrom = [&](const QString &system, Measure &measure, const std::function<double()> &otherCpu) {
        int received = -1;
        measure.take([&] { received = fetch(connections.at(system), select)->rowCount(); }, otherCpu);
        return received == rowCount;
    };
    const std::vector<std::function<bool()>> steps{
        [&] { return fetchFrom(QStringLiteral("SERVED"), measures.served, servedCpu); },
        [&] {
            int rows = 0;
            qint64 bytes = 0;
            measures.sqlite.take([&] { sqliteAlone(sqliteDb, &bytes, &rows); });
            return rows == rowCount;
        },
        [&] { return fetchFrom(systemName, measures.inProcess, {}); },
        [&] {
            if (!postgres.isRunning())
                return true;
            qint64 bytes = 0;
            measures.postgres.take([&] { bytes = postgres.fetch(pgSelect.constData()); });
            return bytes > 0;
        },
        [&] { return fetchFrom(QStringLiteral("REPLAY"), measures.replayed, {}); },
    };
    // Each round starts one step later, so that no measure always follows the same one.
    for (int round = 0; round < rounds; ++round) {
        for (size_t i = 0; i < steps.size(); ++i) {
            if (!steps[(i + size_t(round)) % steps.size()]())
                return fail("a fetch did not receive every row");
        }
    }
    sqlite3_close(sqliteDb);
    host.stop();

    // Memory, from one more fetch from `hostsim serve` (the rows of the timed ones went
    // back to the system as they were freed).
    const qint64 beforeKb = residentKb();
    const std::unique_ptr<TBsResults> kept = fetch(connections.at(QStringLiteral("SERVED")), select);
    const qint64 textBytes = readAll(*kept);
    const double clientBytesPerTextByte = (residentKb() - beforeKb) * 1024.0 / double(textBytes);
    const double storeBytesPerTextByte = double(kept->RowList().memoryUsed()) / double(textBytes);

    std::printf("rows fetched:                      %d by 10 columns, %.1f bytes of row text each (trimmed)\n",
                rowCount, double(textBytes) / rowCount);
    std::printf("rounds:                            %d (the first is the cold run)\n\n", rounds);
    measures.sqlite.print("SQLite alone");
    measures.inProcess.print("fetch, simulator in process");
    measures.served.print("fetch, hostsim serve");
    measures.replayed.print("fetch, replayed (client alone)");
    if (postgres.isRunning())
        measures.postgres.print("PostgreSQL, libpq PQexec (client CPU)");
    std::printf("\n");
    Timings::printRatio("in process / SQLite alone", measures.inProcess.wall, measures.sqlite.wall);
    Timings::printRatio("hostsim serve / SQLite alone", measures.served.wall, measures.sqlite.wall);
    Timings::printRatio("  CPU, client and simulator", measures.served.cpu, measures.sqlite.cpu);
    Timings::printRatio("replayed / SQLite alone", measures.replayed.wall, measures.sqlite.wall);
    if (postgres.isRunning()) {
        Timings::printRatio("hostsim serve / PostgreSQL", measures.served.wall, measures.postgres.wall);
        Timings::printRatio("in process / PostgreSQL", measures.inProcess.wall, measures.postgres.wall);
    } else {
        std::printf("PostgreSQL comparison skipped:     %s\n", qPrintable(postgres.whyNot()));
    }
    std::printf("\nclient memory (resident growth):   %.2f bytes per byte of row text\n", clientBytesPerTextByte);
    std::printf("row store memory:                  %.2f bytes per byte of row text\n", storeBytesPerTextByte);
    return 0;
}
