// What the resource governor adds to a statement: on a host holding 50 templates and 500
// assignments, with the ODBC policy manager installed and the policies reloaded, one
// session whose user has a template assigned (thresholds its statements do not reach, so
// that only the governing itself is measured: finding the template, the statement's
// estimate, the job's defaults) and one session of a user with none run the same
// statements over loopback, uncompressed, against a table of 1,000,000 rows. First every
// statement is of a shape never sent before (its columns, conditions, ordering and limit
// differ from every other's, so the governor explains each), then of four known shapes
// with values never sent before (the governor finds the estimate it kept). The first
// (cold) round starts on a host that has counted nothing, so it includes counting the
// table. Rounds alternate which session runs first; prints the cold round, the median and
// spread of the rest per statement, and their ratio round by round. Then the floor of the
// new shapes' ratio: SQLite's own compilation of each statement's plan through its C
// interface on the same file, which an estimate cannot do without (this SQLite gives no
// plan of a statement compiled to run, so the plan costs a compilation of its own).
//
//   bench_ResourceGovernor [statements per round] [rounds] [rows]   (default 400, 15, 1000000)

#include "tests/hostsim/HostClient.h"

#include "hostsim/HostSimulator.h"
#include "hostsim/jobs/Job.h"
#include "hostsim/jobs/JobTable.h"
#include "hostsim/storage/HostStorage.h"

#include "hostaccess/wire/WireConstants.h"

#include "bench/common/Timings.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <random>
#include <vector>

namespace {

const QString password = QStringLiteral("bench-Pw1");
constexpr int templates = 50;
constexpr int assignments = 500;


bool ok(const QueryResult &result)
{
    if (!result.ok)
        std::fprintf(stderr, "%s\n", qPrintable(result.error));
    return result.ok;
}

// The kinds of statement; each run fills in values no statement had before.
const char *const kinds[] = {
    "SELECT ID, AMOUNT, NOTE FROM QGPL.BIG WHERE ID = :ID",
    "SELECT COUNT(*) FROM QGPL.BIG WHERE CUSTNO = :CUST",
    "SELECT ID, AMOUNT FROM QGPL.BIG WHERE CUSTNO = :CUST AND AMOUNT > :AMOUNT",
    "SELECT SUM(AMOUNT) FROM QGPL.BIG WHERE CUSTNO = :CUST AND ID >= :ID",
};

// The parts a statement of a new shape is put together from.
const char *const columns[] = {"ID", "CUSTNO", "AMOUNT", "NOTE"};
const char *const selections[] = {"ID = :ID", "CUSTNO = :CUST", "CUSTNO = :CUST AND AMOUNT > :AMOUNT",
                                  "CUSTNO = :CUST AND ID >= :ID"};
const char *const further[] = {"", " AND AMOUNT < :AMOUNT", " AND NOTE LIKE 'note :ID%'", " AND ID <> :ID"};
const char *const orderings[] = {"", " ORDER BY ID", " ORDER BY AMOUNT DESC", " ORDER BY 1"};
const char *const limits[] = {"", " LIMIT 10", " LIMIT 20", " LIMIT 50", " LIMIT 100", " LIMIT 200", " LIMIT 500"};

QString withValues(QString text, qint64 n, qint64 rows)
{
    return text.replace(QStringLiteral(":ID"), QString::number((n * 7919) % rows + 1))
        .replace(QStringLiteral(":CUST"), QString::number(n % (rows / 100) + 1))
        .replace(QStringLiteral(":AMOUNT"), QString::number(n % 997));
}

// The text of the `n`th statement of a known kind: its kind and its values.
QString knownShape(qint64 n, qint64 rows)
{
    return withValues(QString::fromLatin1(kinds[n % 4]), n, rows);
}

// The `n`th statement of a new shape: its columns (an ordered choice of them), its
// conditions, its ordering and its limit differ from those of every statement before.
class NewShapes
{
public:
    NewShapes()
    {
        // Every ordered choice of the columns, each at most once.
        std::vector<QStringList> lists{{}};
        for (size_t at = 0; at < lists.size(); ++at) {
            for (const char *column : columns) {
                if (!lists.at(at).contains(QLatin1String(column)))
                    lists.push_back(QStringList(lists.at(at)) << QLatin1String(column));
            }
        }
        lists.erase(lists.begin());
        for (const QStringList &list : lists) {
            for (int where = 0; where < 4; ++where)
                for (int more = 0; more < 4; ++more)
                    for (int order = 0; order < 4; ++order)
                        for (int limit = 0; limit < 7; ++limit)
                            m_shapes.push_back({list.join(QStringLiteral(", ")), where, more, order, limit});
        }
        // Shuffled once, the same way for every run.
        std::mt19937 random(20261217);
        std::shuffle(m_shapes.begin(), m_shapes.end(), random);
    }

    size_t size() const { return m_shapes.size(); }

    QString text(qint64 n, qint64 rows) const
    {
        const Shape &shape = m_shapes.at(size_t(n) % m_shapes.size());
        return withValues(QStringLiteral("SELECT %1 FROM QGPL.BIG WHERE %2%3%4%5")
                              .arg(shape.columns, QLatin1String(selections[shape.where]),
                                   QLatin1String(further[shape.more]), QLatin1String(orderings[shape.order]),
                                   QLatin1String(limits[shape.limit])),
                          n, rows);
    }

private:
    struct Shape
    {
        QString columns;
        int where;
        int more;
        int order;
        int limit;
    };
    std::vector<Shape> m_shapes;
};

bool makeTable(HostSimulator &host, qint64 rows)
{
    return ok(host.query("QGPL", "CREATE TABLE BIG (ID INTEGER PRIMARY KEY, CUSTNO INTEGER NOT NULL, "
                                 "AMOUNT DECIMAL(11, 2) NOT NULL, NOTE VARCHAR(40) NOT NULL)"))
           && ok(host.query("QGPL", "INSERT INTO BIG WITH RECURSIVE R(N) AS (SELECT 1 UNION ALL SELECT N + 1 FROM R "
                                    "WHERE N < " + QString::number(rows) + ") SELECT N, N % "
                                    + QString::number(rows / 100) + " + 1, (N * 37) % 100000 / 100.0, 'note ' || N FROM R"))
           && ok(host.query("QGPL", "CREATE INDEX QGPL.BIGCUST ON BIG (CUSTNO)"));
}

bool seedPolicies(HostSimulator &host)
{
    if (!ok(host.query("YKDATA", "INSERT INTO YKTIME VALUES (99, 'All day', 'All day', '00:00:00', '00:00:00')")))
        return false;
    for (int i = 0; i < templates; ++i) {
        const QString name = QStringLiteral("BENCH%1").arg(i, 2, 10, QLatin1Char('0'));
        if (!ok(host.query("YKDATA", QStringLiteral("INSERT INTO YKTEMPLSEC VALUES ('%1', 'bench', 'IBMCA', 1, 1, "
                                                    "'*NONE', ' ')").arg(name)))
            || !ok(host.query("YKDATA", QStringLiteral("INSERT INTO YKTEMPLRES VALUES ('%1', 'bench', 'IBMCA', 1, "
                                                       "'*SYSVAL', '2', '600', '*NONE', '*SAME', '*SAME', ' ', '*SAME', "
                                                       "' ', 'QUSRSYS', '*SAME', '*SAME', 60, 1, 300, 0, 0, 0, 0, 0)")
                                            .arg(name)))
            || !ok(host.query("YKDATA", QStringLiteral("INSERT INTO YKTEMPLACT (TEMPLNAME, THRESHOLD, ACTION) "
                                                       "VALUES ('%1', 60, 'L')").arg(name)))
            || !ok(host.query("YKDATA", QStringLiteral("INSERT INTO YKTEMPLAUD (TEMPLNAME, TEMPLDESC, EXITTYPE) "
                                                       "VALUES ('%1', 'bench', 'IBMCA')").arg(name))))
            return false;
    }
    for (int i = 0; i < assignments - 1; ++i) {
        if (!ok(host.query("YKDATA", QStringLiteral("INSERT INTO YKMONRES VALUES ('BENCH%1', 99, 'USR%2', 'IBMCA')")
                                         .arg(i % templates, 2, 10, QLatin1Char('0'))
                                         .arg(i, 4, 10, QLatin1Char('0')))))
            return false;
    }
    return ok(host.query("YKDATA", "INSERT INTO YKMONRES VALUES ('BENCH07', 99, 'GOVERNED', 'IBMCA')"));
}

bool signedOn(HostClient &client, const HostSimulator &host, const QString &user)
{
    return client.connectTo(host.port()) && client.signOn(user, password);
}

bool prepare(HostSimulator &host, qint64 rows)
{
    for (const char *user : {"QSECOFR", "GOVERNED", "FREE"}) {
        if (!host.addUser(QLatin1String(user), password))
            return false;
    }
    if (!host.start() || !seedPolicies(host) || !makeTable(host, rows))
        return false;
    host.setClock(QDateTime::currentDateTime());
    HostClient officer;
    if (!signedOn(officer, host, QStringLiteral("QSECOFR")))
        return false;
    const CallReply installed = officer.command(QStringLiteral("ADDRVEXIT FUNCTION(*ODBC)"));
    const CallReply reloaded = officer.call(QStringLiteral("YKAUDOPR"),
                                            {{"PROFILE", Wire::RemoteChar, 10, QStringLiteral("*ALL")},
                                             {"UPDATETYPE", Wire::RemoteChar, 9, QStringLiteral("RESOURCES")}});
    if (!installed.messages.isEmpty() || !reloaded.messages.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable((installed.messages + reloaded.messages).join(u'|')));
        return false;
    }
    return true;
}

// Seconds per statement of `texts`, or -1 when one failed.
double run(HostClient &session, const QStringList &texts)
{
    bool failed = false;
    const double seconds = secondsOf([&] {
        for (int i = 0; i < texts.size() && !failed; ++i) {
            const CallReply reply = session.select(texts.at(i));
            if (!reply.messages.isEmpty()) {
                std::fprintf(stderr, "%s: %s\n", qPrintable(texts.at(i)), qPrintable(reply.messages.join(u'|')));
                failed = true;
            }
        }
    });
    return failed ? -1 : seconds / double(texts.size());
}

// Seconds per statement that SQLite's C interface takes to compile and read the plan of
// each of `texts` on `db`, or -1 when one failed.
double planCompile(sqlite3 *db, const QStringList &texts)
{
    bool failed = false;
    const double seconds = secondsOf([&] {
        for (const QString &text : texts) {
            const QByteArray sql = QByteArrayLiteral("EXPLAIN QUERY PLAN ") + text.toUtf8();
            sqlite3_stmt *statement = nullptr;
            failed = failed
                     || sqlite3_prepare_v2(db, sql.constData(), int(sql.size()), &statement, nullptr) != SQLITE_OK;
            while (sqlite3_step(statement) == SQLITE_ROW) {
            }
            sqlite3_finalize(statement);
        }
    });
    return failed ? -1 : seconds / double(texts.size());
}

// The plan's compilation alone, round by round, against the ungoverned statements'
// median. Compiled one after another, with nothing else between them, the statements
// find SQLite's code and data in the processor's caches: a floor, lower than the same
// compilation costs amid a session's other work.
bool printFloor(const QString &library, int rounds, double ungoverned,
                const std::function<QStringList(int round)> &statements)
{
    sqlite3 *db = nullptr;
    const QByteArray attach = "ATTACH '" + library.toUtf8().replace('\'', "''") + "' AS QGPL";
    bool ok = sqlite3_open(":memory:", &db) == SQLITE_OK
              && sqlite3_exec(db, attach.constData(), nullptr, nullptr, nullptr) == SQLITE_OK;
    Timings compile;
    for (int round = 0; ok && round <= rounds; ++round) {
        const double seconds = planCompile(db, statements(round));
        ok = seconds >= 0;
        compile.add(seconds);
    }
    if (!ok)
        std::fprintf(stderr, "%s\n", sqlite3_errmsg(db));
    sqlite3_close(db);
    if (!ok)
        return false;
    compile.print("  SQLite compiling the plan alone", 1e6, "us");
    std::printf("%-34s %9.2f    (an ungoverned statement and one compilation more)\n", "  the floor of the ratio",
                (ungoverned + compile.median()) / ungoverned);
    return true;
}

// Rounds of the same statements for both sessions, in alternating order; false when a
// statement failed. `ungoverned`, when given, receives the ungoverned statements' median.
bool compare(const char *title, HostClient &governed, HostClient &free, int rounds,
             const std::function<QStringList(int round)> &statements, double *ungoverned = nullptr)
{
    Timings governedTimes;
    Timings freeTimes;
    for (int round = 0; round <= rounds; ++round) {
        const QStringList texts = statements(round);
        const bool governedFirst = round % 2 == 0;
        const double first = run(governedFirst ? governed : free, texts);
        const double second = run(governedFirst ? free : governed, texts);
        if (first < 0 || second < 0)
            return false;
        governedTimes.add(governedFirst ? first : second);
        freeTimes.add(governedFirst ? second : first);
    }
    std::printf("%s\n", title);
    governedTimes.print("  a governed statement", 1e6, "us");
    freeTimes.print("  an ungoverned statement", 1e6, "us");
    Timings::printRatio("  governed / ungoverned", governedTimes, freeTimes);
    if (ungoverned)
        *ungoverned = freeTimes.median();
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int count = argc > 1 ? std::max(1, std::atoi(argv[1])) : 400;
    const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 15;
    const qint64 rows = argc > 3 ? std::max(1000, std::atoi(argv[3])) : 1000000;
    QTemporaryDir dir;
    QString error;
    if (!HostSimulator::initHost(dir.path(), &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    HostSimulator host(dir.path());
    HostClient governed;
    HostClient free;
    if (!prepare(host, rows) || !signedOn(governed, host, QStringLiteral("GOVERNED"))
        || !signedOn(free, host, QStringLiteral("FREE")))
        return 1;
    std::printf("%lld rows, %d statements a round, the same for both sessions\n", rows, count);
    const NewShapes shapes;
    if (size_t(count) * size_t(rounds + 1) > shapes.size()) {
        std::fprintf(stderr, "at most %zu statements of new shapes\n", shapes.size());
        return 1;
    }
    const auto newShapes = [&](int round) {
        QStringList texts;
        for (int i = 0; i < count; ++i)
            texts << shapes.text(qint64(round) * count + i, rows);
        return texts;
    };
    qint64 next = 0;
    const auto knownShapes = [&](int) {
        QStringList texts;
        for (int i = 0; i < count; ++i)
            texts << knownShape(next++, rows);
        return texts;
    };
    double ungoverned = 0;
    if (!compare("every statement of a new shape:", governed, free, rounds, newShapes, &ungoverned)
        || !printFloor(HostStorage(host.dataDir()).libraryPath(QStringLiteral("QGPL")), rounds, ungoverned, newShapes)
        || !compare("known shapes, new values:", governed, free, rounds, knownShapes))
        return 1;
    // The governor did govern: its template's query time limit is the governed job's.
    for (const auto &job : host.jobs().list()) {
        const QString user = job->status().currentUser;
        if (user == QLatin1String("GOVERNED") || user == QLatin1String("FREE"))
            std::printf("query time limit of %s's job: %s\n", qPrintable(user), qPrintable(job->attributes().queryTimeLimit));
    }
    return 0;
}
