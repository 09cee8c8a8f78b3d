/*
 * Runs a throwaway PostgreSQL server for benchmarks and moves data in and out of it through libpq.
 * The constructor finds the server tools, loads libpq at run time and starts a cluster in a fresh
 * temporary folder on a free loopback port. If any step fails, it records the reason in m_whyNot
 * and leaves m_running false. load fills a table through COPY on its own connection; fetch runs
 * queries on one connection that is kept open. The destructor closes that connection, stops the
 * server and deletes the folder.
 */
#include "bench/hostaccess/PostgresCluster.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTcpServer>

#include <dlfcn.h>

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

namespace {

// The few libpq functions used, loaded when the benchmark runs, so that it builds
// without the client library's headers.
struct LibPq
{
    // These values match libpq's CONNECTION_OK, PGRES_COMMAND_OK, PGRES_TUPLES_OK and
    // PGRES_COPY_IN codes, so they can be compared with what status and resultStatus return.
    enum { ConnectionOk = 0, CommandOk = 1, TuplesOk = 2, CopyIn = 4 };
    pg_conn *(*connectdb)(const char *);
    int (*status)(const pg_conn *);
    void (*finish)(pg_conn *);
    void *(*exec)(pg_conn *, const char *);
    int (*resultStatus)(const void *);
    void (*clear)(void *);
    int (*ntuples)(const void *);
    int (*nfields)(const void *);
    char *(*getvalue)(const void *, int, int);
    int (*getlength)(const void *, int, int);
    int (*putCopyData)(pg_conn *, const char *, int);
    int (*putCopyEnd)(pg_conn *, const char *);
    void *(*getResult)(pg_conn *);
};

// Returns false when dlsym finds no such symbol, which ends the chain in libPq.
template<typename Function>
bool resolve(void *library, const char *name, Function *function)
{
    *function = reinterpret_cast<Function>(::dlsym(library, name));
    return *function != nullptr;
}

const LibPq *libPq()
{
    // The lambda runs only once, so a failed load stays cached as nullptr for the whole process.
    // pq is static so the returned pointer stays valid after the lambda returns.
    static const LibPq *loaded = [] {
        static LibPq pq;
        void *library = ::dlopen("libpq.so.5", RTLD_NOW);
        // The && chain stops at the first symbol that is missing, and then the whole table is
        // rejected.
        const bool ok = library && resolve(library, "PQconnectdb", &pq.connectdb)
                        && resolve(library, "PQstatus", &pq.status) && resolve(library, "PQfinish", &pq.finish)
                        && resolve(library, "PQexec", &pq.exec)
                        && resolve(library, "PQresultStatus", &pq.resultStatus)
                        && resolve(library, "PQclear", &pq.clear) && resolve(library, "PQntuples", &pq.ntuples)
                        && resolve(library, "PQnfields", &pq.nfields)
                        && resolve(library, "PQgetvalue", &pq.getvalue)
                        && resolve(library, "PQgetlength", &pq.getlength)
                        && resolve(library, "PQputCopyData", &pq.putCopyData)
                        && resolve(library, "PQputCopyEnd", &pq.putCopyEnd)
                        && resolve(library, "PQgetResult", &pq.getResult);
        return ok ? &pq : nullptr;
    }();
    return loaded;
}

// The folder of initdb and pg_ctl: on the path, or where Debian puts them.
QString serverBin()
{
    // canonicalPath resolves symlinks, so initdb is looked for next to the real pg_ctl and not
    // next to a link on the path.
    const QString onPath = QStandardPaths::findExecutable(QStringLiteral("pg_ctl"));
    if (!onPath.isEmpty())
        return QFileInfo(onPath).canonicalPath();
    const QDir versions(QStringLiteral("/usr/lib/postgresql"));
    // Version folders are tried in reverse name order, and the first one that holds pg_ctl wins.
    for (const QString &version : versions.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::Reversed)) {
        const QString bin = versions.filePath(version + QStringLiteral("/bin"));
        if (QFileInfo::exists(bin + QStringLiteral("/pg_ctl")))
            return bin;
    }
    return {};
}

// Port 0 lets the system pick a port. The probe closes when it goes out of scope, which frees the
// port for the server. If listen fails, the result is 0.
quint16 freeLoopbackPort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

} // namespace

PostgresCluster::PostgresCluster()
    : m_bin(serverBin())
{
    if (m_bin.isEmpty() || !QFileInfo::exists(m_bin + QStringLiteral("/initdb"))) {
        m_whyNot = QStringLiteral("the PostgreSQL server packages are not installed (no initdb, pg_ctl)");
        return;
    }
    if (!libPq()) {
        m_whyNot = QStringLiteral("the PostgreSQL client library (libpq.so.5) is not installed");
        return;
    }
    // Stays false unless both initdb and pg_ctl start succeed.
    m_running = start();
}

PostgresCluster::~PostgresCluster()
{
    // The client connection is closed before the server stops. Immediate mode skips the orderly
    // shutdown, which is fine because the folder is deleted right after.
    if (m_connection)
        libPq()->finish(m_connection);
    if (m_running)
        run(QStringLiteral("pg_ctl"), {QStringLiteral("stop"), QStringLiteral("-D"), m_dir + QStringLiteral("/data"),
                                       QStringLiteral("-m"), QStringLiteral("immediate"), QStringLiteral("-s")});
    if (!m_dir.isEmpty())
        QDir(m_dir).removeRecursively();
}

// The server refuses to run as root: then it runs as the postgres user.
bool PostgresCluster::run(const QString &program, const QStringList &arguments)
{
    // Merging stderr into stdout lets readAll put the tool's error text into m_whyNot.
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    const QString path = m_bin + u'/' + program;
    if (::geteuid() == 0)
        process.start(QStringLiteral("runuser"), QStringList{QStringLiteral("-u"), QStringLiteral("postgres"),
                                                             QStringLiteral("--"), path} + arguments);
    else
        process.start(path, arguments);
    // A timeout after 120 s counts as a failure, the same as a nonzero exit code.
    if (!process.waitForFinished(120000) || process.exitCode() != 0) {
        m_whyNot = QStringLiteral("%1 failed: %2").arg(program, QString::fromLocal8Bit(process.readAll()).trimmed());
        return false;
    }
    return true;
}

bool PostgresCluster::start()
{
    // mkdtemp replaces XXXXXX inside the buffer, so pattern then holds the real folder name.
    QByteArray pattern = QDir::tempPath().toLocal8Bit() + "/bench-pg-XXXXXX";
    if (!::mkdtemp(pattern.data())) {
        m_whyNot = QStringLiteral("no folder for the cluster");
        return false;
    }
    m_dir = QString::fromLocal8Bit(pattern);
    // When running as root, the tools run as postgres (see run), so that user must own the folder.
    if (::geteuid() == 0) {
        const passwd *postgres = ::getpwnam("postgres");
        if (!postgres || ::chown(pattern.constData(), postgres->pw_uid, postgres->pw_gid) != 0) {
            m_whyNot = QStringLiteral("running as root and there is no postgres user to run the server");
            return false;
        }
    }
    m_port = freeLoopbackPort();
    const QString data = m_dir + QStringLiteral("/data");
    return run(QStringLiteral("initdb"), {QStringLiteral("-D"), data, QStringLiteral("-A"), QStringLiteral("trust"),
                                          QStringLiteral("-U"), QStringLiteral("bench"), QStringLiteral("-E"),
                                          QStringLiteral("UTF8"), QStringLiteral("--no-sync")})
           && run(QStringLiteral("pg_ctl"),
                  {QStringLiteral("start"), QStringLiteral("-D"), data, QStringLiteral("-w"), QStringLiteral("-s"),
                   QStringLiteral("-l"), m_dir + QStringLiteral("/server.log"), QStringLiteral("-o"),
                   QStringLiteral("-p %1 -k %2 -c listen_addresses=127.0.0.1 -F").arg(m_port).arg(m_dir)});
}

pg_conn *PostgresCluster::connect() const
{
    const LibPq *pq = libPq();
    const QByteArray info = QStringLiteral("host=127.0.0.1 port=%1 dbname=postgres user=bench").arg(m_port).toUtf8();
    pg_conn *connection = pq->connectdb(info.constData());
    // libpq returns a connection object even when connecting fails, so it must still be finished.
    if (pq->status(connection) == LibPq::ConnectionOk)
        return connection;
    pq->finish(connection);
    return nullptr;
}

bool PostgresCluster::load(const char *createSql, const char *table, int rows,
                           const std::function<QByteArray(int)> &line)
{
    const LibPq *pq = libPq();
    pg_conn *connection = connect();
    if (!connection)
        return false;
    // The CREATE result is discarded. If it fails, COPY then does not reach CopyIn and ok is
    // false.
    pq->clear(pq->exec(connection, createSql));
    const QByteArray copy = QByteArray("COPY ") + table + " FROM STDIN";
    void *started = pq->exec(connection, copy.constData());
    bool ok = pq->resultStatus(started) == LibPq::CopyIn;
    pq->clear(started);
    for (int i = 0; ok && i < rows; ++i) {
        const QByteArray text = line(i);
        ok = pq->putCopyData(connection, text.constData(), int(text.size())) == 1;
    }
    // ok is on the right of &&, so putCopyEnd is always called and the connection leaves copy mode
    // even after a failed put.
    ok = pq->putCopyEnd(connection, nullptr) == 1 && ok;
    void *ended = pq->getResult(connection);
    ok = ok && pq->resultStatus(ended) == LibPq::CommandOk;
    pq->clear(ended);
    // VACUUM ANALYZE gives the planner statistics before fetches run; its result is not checked.
    pq->clear(pq->exec(connection, (QByteArray("VACUUM ANALYZE ") + table).constData()));
    pq->finish(connection);
    return ok;
}

qint64 PostgresCluster::fetch(const char *select)
{
    const LibPq *pq = libPq();
    // The connection is opened on the first fetch and reused until the destructor.
    if (!m_connection)
        m_connection = connect();
    if (!m_connection)
        return -1;
    void *result = pq->exec(m_connection, select);
    qint64 bytes = -1;
    // Returns -1 if the query fails and 0 for a result with no rows.
    if (pq->resultStatus(result) == LibPq::TuplesOk) {
        bytes = 0;
        const int rows = pq->ntuples(result);
        const int columns = pq->nfields(result);
        for (int r = 0; r < rows; ++r) {
            for (int c = 0; c < columns; ++c) {
                // Reading the first byte of each value into m_touched makes the fetch actually
                // read the data. getlength counts value bytes without a terminator, so 2 rows of 3
                // four-character values give 24.
                m_touched ^= *pq->getvalue(result, r, c);
                bytes += pq->getlength(result, r, c);
            }
        }
    }
    pq->clear(result);
    return bytes;
}
