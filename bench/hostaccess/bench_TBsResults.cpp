// Fetches a select of many rows by 10 columns from an in-process host simulator over
// loopback into a TBsResults, and compares it with SQLite alone producing the same
// rows from the same file. Prints rows per second, the row store's memory per row
// and per byte of row text, the process's peak memory, and the ratio of the times.
//
//   bench_TBsResults [rows]      (default 1000000)

#include "hostaccess/TBsComm.h"
#include "hostaccess/TBsResults.h"
#include "hostaccess/TBsSysList.h"
#include "hostsim/HostSimulator.h"
#include "platform/Registry.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <cstdio>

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

void configureSystem(quint16 port)
{
    Registry key;
    key.openKey(TBsComm::systemKey(systemName), true);
    key.writeInteger(QStringLiteral("CommType"), TBsComm::Tcp);
    key.writeBool(QStringLiteral("Compress"), false);
    key.writeString(QStringLiteral("IpAddress"), QStringLiteral("127.0.0.1"));
    key.writeString(QStringLiteral("Port"), QString::number(port));
}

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
    QTemporaryDir dir;
    qputenv("PILVARO_REGISTRY", dir.filePath(QStringLiteral("registry.db")).toUtf8());
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    const QString hostDir = dir.filePath(QStringLiteral("host"));
    QString error;
    if (!HostSimulator::initHost(hostDir, &error))
        return fail(qPrintable(error));
    const QString sampleFile = hostDir + QStringLiteral("/libraries/")
                               + HostSimulator::sampleLibrary() + QStringLiteral(".db");
    if (!populate(sampleFile, rowCount))
        return fail("cannot fill the sample table");

    qint64 sqliteBytes = 0;
    int sqliteRows = 0;
    const qint64 sqliteNs = sqliteAlone(sampleFile, &sqliteBytes, &sqliteRows);

    HostSimulator host(hostDir);
    if (!host.addUser(user, password, &error) || !host.start(QHostAddress::LocalHost, 0, &error))
        return fail(qPrintable(error));
    configureSystem(host.port());
    TBsSysList systems;
    if (!systems.connectSystem(systemName, user, password))
        return fail("cannot sign on to the simulator");

    TBsResults results;
    results.BsComm = systems.ActSystem();
    results.SqlPath = true;
    results.SqlStmt = QStringLiteral("SELECT %1 FROM %2.BENCH")
                          .arg(QLatin1String(columns), HostSimulator::sampleLibrary());
    const qint64 peakBeforeKb = peakResidentKb();
    QElapsedTimer timer;
    timer.start();
    results.Refresh();
    const qint64 stackNs = timer.nsecsElapsed();
    const qint64 peakAfterKb = peakResidentKb();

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
    std::printf("row store memory:               %.1f bytes per row, %.2f bytes per byte of row text\n",
                storeBytes / rows, storeBytes / double(textBytes));
    std::printf("process peak (incl. simulator): %.1f MB before, %.1f MB after, %.1f bytes per row\n",
                peakBeforeKb / 1024.0, peakAfterKb / 1024.0,
                (peakAfterKb - peakBeforeKb) * 1024.0 / rows);
    std::printf("reading every stored value:     %.3f s, %.0f values/s\n", readNs / 1e9,
                rows * 10.0 / (readNs / 1e9));
    return 0;
}
