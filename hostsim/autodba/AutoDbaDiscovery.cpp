/*
 * Finds autonomic DBA advice over the user indexes in the host's catalog and records it in the
 * YKADVICE tables. run opens a session on the data library and lets find read catalog, workload
 * and user data under a time limit. It then stores the advice in one immediate transaction and
 * afterwards logs per-object failures on a separate connection. find filters each index by scope,
 * locks and YKEXCLUDE rules, measures it through a Finder that keeps the first failed query, and
 * adds index advisor proposals as *CRTINDEX. store merges with earlier advice and, for a full
 * discovery, removes unexecuted advice that is no longer found; m_failures is cleared at each run
 * and shared by all three steps.
 */
#include "hostsim/autodba/AutoDbaDiscovery.h"

#include "hostsim/advisor/CollectedWorkload.h"
#include "hostsim/advisor/IndexAdvisor.h"
#include "hostsim/jobs/ObjectLocks.h"
#include "hostsim/sql/SqlMessages.h"
#include "hostsim/sql/SqlQuoting.h"
#include "hostsim/sql/SqliteConnection.h"
#include "hostsim/sql/SqliteLexing.h"
#include "hostsim/storage/HostNames.h"
#include "hostsim/storage/HostStorage.h"

#include <QHash>
#include <QSet>

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cmath>

namespace {

// The category tables, by category code.
const QHash<QString, QString> &detailTables()
{
    // store writes one detail row per advice into the table for its category and fails on a
    // category with no entry; it also clears orphaned rows from every table listed here.
    static const QHash<QString, QString> tables = {
        {QStringLiteral("*CRTINDEX"), QStringLiteral("YKADVCRT")},
        {QStringLiteral("*UNUSEDIDX"), QStringLiteral("YKADVUNU")},
        {QStringLiteral("*SOINDEX"), QStringLiteral("YKADVSO")},
        {QStringLiteral("*DUPEINDEX"), QStringLiteral("YKADVDUP")},
        {QStringLiteral("*FOURGBIDX"), QStringLiteral("YKADV1TB")},
        {QStringLiteral("*PGSZINDEX"), QStringLiteral("YKADVPG")},
        {QStringLiteral("*RGZINDEX"), QStringLiteral("YKADVCLU")},
        {QStringLiteral("*FRCINDEX"), QStringLiteral("YKADVFRC")},
    };
    return tables;
}

bool isExecutable(const QString &msgcat)
{
    // These two categories are stored with ACTDONE 'N' and all others with 'M'; only 'N' advice is
    // removed when it is no longer found.
    return msgcat == QLatin1String("*CRTINDEX") || msgcat == QLatin1String("*UNUSEDIDX");
}

bool isProductOrSystem(const QString &library)
{
    // Objects in these libraries are never read as access paths, and library specials other than
    // *ALL never match them.
    return library == HostNames::systemLibrary || library == HostNames::programLibrary
           || library == HostNames::dataLibrary || library == HostNames::tempLibrary;
}

// A library or object name against a filter value: a name, a generic name ending in
// "*", or a special value.
bool matches(const QString &pattern, const QString &name, bool isLibrary)
{
    // *ALL matches anything. Any other *-value for a library, such as *ALLUSR or *LIBL, is read as
    // every non-product library. A trailing * compares prefixes, so ABC* matches ABC and ABCD, and
    // a lone * matches every object name. Otherwise the match is exact and case-sensitive.
    if (pattern == QLatin1String("*ALL"))
        return true;
    if (isLibrary && pattern.startsWith(u'*'))
        return !isProductOrSystem(name); // *ALLUSR and the library-list values
    if (pattern.endsWith(u'*'))
        return name.startsWith(pattern.chopped(1));
    return pattern == name;
}

bool isNameCharacter(QChar c)
{
    // Letters, digits, _ and $ make up one word, so WHEREX or WHERE1 is not taken as the keyword.
    return c.isLetterOrNumber() || c == u'_' || c == u'$';
}

// The selection of a partial index: what follows the WHERE of its definition as SQLite
// reads it (not in a literal, a quoted name or a comment, nor within parentheses);
// empty when it has none. SQLite checked it when the index was made: it reads the
// index's table only. A " WHERE " inside a literal is the user's text, never SQL.
QString selectionOf(const QString &definition)
{
    // Scans left to right, skipping comments and quoted text whole and reading each run of name
    // characters as one word; depth counts open parentheses, so a WHERE inside them is passed
    // over. Example: CREATE INDEX I ON T (A) WHERE B > 0 returns B > 0.
    int depth = 0;
    for (qsizetype i = 0; i < definition.size();) {
        const QChar c = definition.at(i);
        if (const qsizetype comment = SqliteLexing::commentEnd(definition, i); comment > i) {
            i = comment;
        } else if (c == u'\'' || c == u'"' || c == u'`' || c == u'[') {
            i = SqliteLexing::quotedEnd(definition, i, SqliteLexing::closingOf(c));
        } else if (isNameCharacter(c)) {
            qsizetype end = i;
            while (end < definition.size() && isNameCharacter(definition.at(end)))
                ++end;
            if (depth == 0 && QStringView(definition).mid(i, end - i).compare(u"WHERE", Qt::CaseInsensitive) == 0)
                return definition.mid(end).trimmed();
            i = end;
        } else {
            depth += c == u'(' ? 1 : (c == u')' ? -1 : 0);
            ++i;
        }
    }
    return {};
}

QString timestamp()
{
    // The milliseconds are followed by three zeros to give six fractional digits; one value is
    // shared by every row of a store or log pass.
    return QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd-hh.mm.ss.zzz000"));
}

QString keyList(const QStringList &keys)
{
    // Each key is quoted as an identifier and the keys are comma-separated, for the ORDER BY of
    // the clustering scan.
    QStringList quoted;
    for (const QString &key : keys)
        quoted << SqlQuoting::identifier(key);
    return quoted.join(QStringLiteral(", "));
}

// One user table, index or file from the catalog, with its key fields, its base file and its index
// attributes.
struct AccessPath
{
    QString library;
    QString name;
    QString attribute; // IX, LF, TB, PF
    QDate created;
    // The file the index is built over, taken from QADBFDEP; for an object with no dependency row,
    // the object itself.
    QString baseLibrary;
    QString baseFile;
    QStringList keys;
    QString definition;
    // HSIDXATR
    QString maint = QStringLiteral("*IMMED");
    QString forced = QStringLiteral("*NO");
    int pageSize = 64;
    QString sizeLimit = QStringLiteral("*MAX1TB");

    // IX and LF count as indexes; TB and PF paths are kept only so the duplicate check can compare
    // index keys against them.
    bool isIndex() const { return attribute == QLatin1String("IX") || attribute == QLatin1String("LF"); }
};

// Errors are discarded, so a failed statement yields no rows, whereas Finder's queries record the
// first failure.
QList<QVariantList> rows(SqliteConnection &db, const QString &sql, const QVariantList &bindings = {})
{
    ResultTable result;
    SqlError ignored;
    db.run(sql, bindings, &result, &ignored);
    return result.rows;
}

qint64 number(SqliteConnection &db, const QString &sql, const QVariantList &bindings = {})
{
    const QList<QVariantList> found = rows(db, sql, bindings);
    // Gives 0 when the query returns no row or fails.
    return found.isEmpty() || found.first().isEmpty() ? 0 : found.first().first().toLongLong();
}

QList<AccessPath> accessPaths(SqliteConnection &db)
{
    QList<AccessPath> paths;
    // The left join gives each object its base file where QADBFDEP records one and otherwise falls
    // back to the object's own library and name; rows are ordered by library and name.
    const QList<QVariantList> files = rows(
        db, QStringLiteral("SELECT X.DBXLIB, X.DBXFIL, X.DBXATR, X.DBXATS, X.HSDDL, COALESCE(D.DBFLIB, X.DBXLIB), "
                           "COALESCE(D.DBFFIL, X.DBXFIL) FROM QSYS.QADBXREF X LEFT JOIN QSYS.QADBFDEP D "
                           "ON D.DBFLDP = X.DBXLIB AND D.DBFFDP = X.DBXFIL "
                           "WHERE X.DBXATR IN ('IX', 'LF', 'TB', 'PF') ORDER BY X.DBXLIB, X.DBXFIL"));
    for (const QVariantList &file : files) {
        AccessPath path;
        path.library = file.at(0).toString().trimmed();
        path.name = file.at(1).toString().trimmed();
        // Product and system libraries are skipped before any further queries are run for them.
        if (isProductOrSystem(path.library))
            continue;
        path.attribute = file.at(2).toString().trimmed();
        path.created = QDate::fromString(file.at(3).toString().left(10), QStringLiteral("yyyy-MM-dd"));
        path.definition = file.at(4).toString();
        path.baseLibrary = file.at(5).toString().trimmed();
        path.baseFile = file.at(6).toString().trimmed();
        for (const QVariantList &key : rows(db,
                                            QStringLiteral("SELECT DBKFLD FROM QSYS.QADBKFLD WHERE DBKLIB = ? AND "
                                                           "DBKFIL = ? ORDER BY DBKPOS"),
                                            {path.library, path.name}))
            path.keys << key.first().toString().trimmed();
        // Objects with no key fields are dropped, so every kept path has at least one key for the
        // size estimate and the duplicate check.
        if (path.keys.isEmpty())
            continue;
        const QList<QVariantList> attributes = rows(
            db, QStringLiteral("SELECT MAINT, FRCACCPTH, PAGESIZE, ACCPTHSIZ FROM QSYS.HSIDXATR WHERE LIBRARY = ? AND "
                               "IDXNAME = ?"),
            {path.library, path.name});
        // A missing HSIDXATR row keeps the defaults; only the first row is read.
        if (!attributes.isEmpty()) {
            path.maint = attributes.first().at(0).toString().trimmed();
            path.forced = attributes.first().at(1).toString().trimmed();
            path.pageSize = attributes.first().at(2).toInt();
            path.sizeLimit = attributes.first().at(3).toString().trimmed();
        }
        paths << path;
    }
    return paths;
}

// Reads the YKCONFIG settings once per find and measures one access path at a time. Its queries
// share one failure slot, which find drains after each path with takeFailure.
class Finder
{
public:
    Finder(SqliteConnection &db, const QList<QVariantList> &filters)
        : m_db(db)
        , m_filters(filters)
    {
        // Settings are keyed by property number; a repeated property keeps the last row read.
        for (const QVariantList &setting : rows(db, QStringLiteral("SELECT CPROPERTY, CVALUE FROM YKCONFIG")))
            m_settings.insert(setting.at(0).toInt(), setting.at(1).toString().trimmed());
    }

    // Falls back when the property is absent or its value is not an integer; for example, a value
    // of *YES for property 303 gives 16.
    int setting(int property, int fallback) const
    {
        bool ok = false;
        const int value = m_settings.value(property).toInt(&ok);
        return ok ? value : fallback;
    }

    // A filter row excludes when its action type is this category or *ALL and both its library and
    // object patterns match, using the same pattern rules as the scope.
    bool excluded(const QString &msgcat, const QString &library, const QString &object) const
    {
        for (const QVariantList &filter : m_filters) {
            const QString type = filter.at(0).toString().trimmed();
            if ((type == msgcat || type == QLatin1String("*ALL")) && matches(filter.at(1).toString().trimmed(), library, true)
                && matches(filter.at(2).toString().trimmed(), object, false))
                return true;
        }
        return false;
    }

    // The first statement that failed since the last call, if any.
    bool takeFailure(HostMessage *failure) const
    {
        // Only the first failure since the last call is held, because query stores a failure only
        // while m_failed is clear. Reading it resets the flag for the next path.
        const bool failed = m_failed;
        if (failed)
            *failure = SqlMessages::fromSqlite(m_failure);
        m_failed = false;
        return failed;
    }

    qint64 rowCount(const AccessPath &path) const
    {
        // Counts the rows of the base file, not of the index, named as quoted library.file.
        return count(QStringLiteral("SELECT COUNT(*) FROM %1.%2").arg(SqlQuoting::identifier(path.baseLibrary), SqlQuoting::identifier(path.baseFile)));
    }

    // Rows read by recorded statements through the index's file, when a statement used the index.
    qint64 reads(const AccessPath &path) const
    {
        // An index never recorded in YKRIDX counts as 0 reads, which keeps it out of page-size and
        // reorganize advice. Otherwise every recorded read of the base file counts, whatever
        // statement made it.
        if (count(QStringLiteral("SELECT COUNT(*) FROM YKRIDX I JOIN YKRLIB L ON L.LIBID = I.IDXLIBID "
                                 "WHERE I.IDXNAME = ? AND L.LIBNAME = ?"),
                  {path.name, path.library})
            == 0)
            return 0;
        return count(QStringLiteral("SELECT COALESCE(SUM(D.NBRREAD), 0) FROM YKRSDETAIL D JOIN YKRFIMPL F "
                                    "ON F.STMTRUNID = D.STMTRUNID JOIN YKRFILE R ON R.FID = F.FID "
                                    "JOIN YKRLIB L ON L.LIBID = R.FLIBID WHERE R.FNAME = ? AND L.LIBNAME = ?"),
                     {path.baseFile, path.baseLibrary});
    }

    // Estimated bytes are 12 per key field plus 10 per row; 1000 rows with 2 keys give 1000 * (24
    // + 10) = 34000.
    qint64 size(const AccessPath &path) const { return rowCount(path) * (qint64(path.keys.size()) * 12 + 10); }

    // Percent of neighbours in key order that also follow each other in the file.
    int clustering(const AccessPath &path) const
    {
        // Reads at most 200000 rowids in key order and counts adjacent pairs whose rowid rises.
        // Rowids 1, 3, 2, 4 give two rising pairs out of three, so 66; fewer than two rows count
        // as fully clustered.
        const QList<QVariantList> order = query(QStringLiteral("SELECT rowid FROM %1.%2 ORDER BY %3 LIMIT 200000")
                                                    .arg(SqlQuoting::identifier(path.baseLibrary), SqlQuoting::identifier(path.baseFile),
                                                         keyList(path.keys)));
        if (order.size() < 2)
            return 100;
        qsizetype ordered = 0;
        for (qsizetype i = 1; i < order.size(); ++i)
            ordered += order.at(i).first().toLongLong() > order.at(i - 1).first().toLongLong() ? 1 : 0;
        return int(ordered * 100 / (order.size() - 1));
    }

    // Percent of the file's rows a select/omit index leaves out; -1 when it has no selection.
    int omitted(const AccessPath &path) const
    {
        // Only IX objects with a top-level WHERE are measured; an empty file gives 0.
        const QString selection = selectionOf(path.definition);
        if (selection.isEmpty() || path.attribute != QLatin1String("IX"))
            return -1;
        const qint64 total = rowCount(path);
        if (total == 0)
            return 0;
        // The selection is pasted as text into a count over the base file; 200 rows with 50
        // selected give 100 - 25 = 75.
        const qint64 selected = count(QStringLiteral("SELECT COUNT(*) FROM %1.%2 WHERE %3")
                                          .arg(SqlQuoting::identifier(path.baseLibrary), SqlQuoting::identifier(path.baseFile),
                                               selection));
        return int(100 - selected * 100 / total);
    }

private:
    QList<QVariantList> query(const QString &sql, const QVariantList &bindings = {}) const
    {
        ResultTable result;
        SqlError failure;
        // Records only the first failure until takeFailure clears it. After a failure the returned
        // rows are used as they are, so a count can read 0.
        if (!m_db.run(sql, bindings, &result, &failure) && !m_failed) {
            m_failed = true;
            m_failure = failure;
        }
        return result.rows;
    }

    qint64 count(const QString &sql, const QVariantList &bindings = {}) const
    {
        const QList<QVariantList> found = query(sql, bindings);
        // Gives 0 when there is no row, including after a failure.
        return found.isEmpty() || found.first().isEmpty() ? 0 : found.first().first().toLongLong();
    }

    SqliteConnection &m_db;
    QList<QVariantList> m_filters;
    QHash<int, QString> m_settings;
    // These are mutable so that the const measuring methods can record failures.
    mutable bool m_failed = false;
    mutable SqlError m_failure;
};

// Whether a job other than `job` holds the object exclusively.
bool heldByAnotherJob(const ObjectLocks &locks, const QString &library, const QString &object, const QString &job)
{
    // The probe takes a shared-read lock as this job and releases it at once. If another job holds
    // a conflicting lock, the allocation fails and the object counts as held.
    const QString name = library + u'/' + object + u' ';
    if (!locks.allocate(name, QStringLiteral("*SHRRD"), job))
        return true;
    locks.deallocate(name, QStringLiteral("*SHRRD"), job);
    return false;
}

// True, with the reason, when another job holds the index or its file exclusively.
bool lockedOut(const ObjectLocks &locks, const AccessPath &path, const QString &job, HostMessage *reason)
{
    const auto cannotAllocate = [reason](const QString &library, const QString &object) {
        *reason = {QStringLiteral("CPF1002"), QStringLiteral("Cannot allocate object %1 in library %2.").arg(object, library)};
        return true;
    };
    // The index is tried before its base file, so the reason names the first of the two that is
    // held.
    if (heldByAnotherJob(locks, path.library, path.name, job))
        return cannotAllocate(path.library, path.name);
    if (heldByAnotherJob(locks, path.baseLibrary, path.baseFile, job))
        return cannotAllocate(path.baseLibrary, path.baseFile);
    return false;
}

// The index advisor's proposals for every statement the host has recorded, those
// needed by fewer runs than `minBuilds` left out.
QList<IndexProposal> indexProposals(SqliteConnection &db, const QStringList &libraries, int minBuilds)
{
    QList<WorkloadStatement> statements;
    QString ignored;
    // Every recorded statement is read; a failed read or an empty workload gives no proposals.
    if (!CollectedWorkload::read(db, -1, &statements, &ignored) || statements.isEmpty())
        return {};
    IndexAdvisor advisor(db, libraries);
    for (const WorkloadStatement &statement : statements)
        advisor.add(statement);
    AdvisorThresholds thresholds;
    // Only minBuilds differs from the default thresholds; it comes from setting 307, whose default
    // is 1.
    thresholds.minBuilds = minBuilds;
    return advisor.proposals(thresholds);
}

QString helpLink(const QString &msgcat)
{
    // Each category has its own help page: the code without its leading *, in lower case, appended
    // to a fixed address.
    return QStringLiteral("https://www.quillantrex.com/autodba/") + msgcat.mid(1).toLower() + QStringLiteral(".html");
}

QString benefitByRatio(double ratio)
{
    // Maps a ratio to a benefit of 1, 2 or 3, with 1 the highest: 3.0 or more gives 1, from 2.0 up
    // to 3 gives 2, and anything lower gives 3.
    return ratio >= 3 ? QStringLiteral("1") : (ratio >= 2 ? QStringLiteral("2") : QStringLiteral("3"));
}

} // namespace

AutoDbaDiscovery::AutoDbaDiscovery(const HostStorage &storage, const QString &job,
                                   std::chrono::milliseconds timeLimit)
    : m_storage(storage)
    , m_job(job)
    , m_timeLimit(timeLimit)
{
}

bool AutoDbaDiscovery::discoverAll(HostMessage *error)
{
    // A default Scope has adHoc clear, so stale advice is removed and *CRTINDEX proposals are kept
    // only through the include filters.
    return run(Scope{}, error);
}

bool AutoDbaDiscovery::discoverAdHoc(const QString &library, const QString &object, HostMessage *error)
{
    // With adHoc set, earlier advice outside these names is kept, and index proposals are scoped
    // by the same library and object.
    return run(Scope{library, object, true}, error);
}

int AutoDbaDiscovery::unusedDays(SqliteConnection &db, const QString &library, const QString &index, const QDate &today)
{
    // Returns -1 for an index that recorded statements have used, and find then gives it no unused
    // advice.
    if (number(db, QStringLiteral("SELECT COUNT(*) FROM YKRIDX I JOIN YKRLIB L ON L.LIBID = I.IDXLIBID "
                                  "WHERE I.IDXNAME = ? AND L.LIBNAME = ?"),
               {index, library})
        > 0)
        return -1;
    const QList<QVariantList> found = rows(
        db, QStringLiteral("SELECT DBXATS FROM QSYS.QADBXREF WHERE DBXLIB = ? AND DBXFIL = ?"), {library, index});
    // With no catalog row the index counts as created today, giving 0 days; an unparsable date
    // also gives 0, and a future date is clamped to 0. An index created 50 days ago returns 50.
    const QDate created = found.isEmpty() ? today
                                          : QDate::fromString(found.first().first().toString().left(10),
                                                              QStringLiteral("yyyy-MM-dd"));
    return created.isValid() ? int(std::max<qint64>(0, created.daysTo(today))) : 0;
}

namespace {

int pastDeadline(void *deadline)
{
    // SQLite calls this every 10000 virtual machine steps, and a nonzero return interrupts the
    // running statement once the deadline has passed.
    return std::chrono::steady_clock::now() > *static_cast<std::chrono::steady_clock::time_point *>(deadline) ? 1 : 0;
}

} // namespace

bool AutoDbaDiscovery::run(const Scope &scope, HostMessage *error)
{
    // Failures belong to one run: find adds to them, store reads them and logErrors writes them.
    m_failures.clear();
    const bool done = [&] {
        // The connection lives only inside this lambda, so it is closed before logErrors opens its
        // own.
        SqliteConnection db;
        SqlError failure;
        // Confined as a job is: the selections it re-reads come from users' index definitions.
        if (!m_storage.openSession(&db, HostNames::dataLibrary, &failure)) {
            *error = SqlMessages::fromSqlite(failure);
            return false;
        }
        // Reading takes no lock from other writers, and ends with the time it may take.
        auto deadline = std::chrono::steady_clock::now() + m_timeLimit;
        // The handler holds the address of the local deadline, so it is restored right after find
        // and well before the lambda returns.
        sqlite3_progress_handler(db.handle(), 10000, &pastDeadline, &deadline);
        const QList<Advice> found = find(db, scope);
        db.restoreProgressHandler();
        // The deadline is checked after find because an interrupted query shows only as a Finder
        // failure or as empty rows; once time has run out, everything found is dropped.
        if (std::chrono::steady_clock::now() > deadline) {
            *error = {QStringLiteral("SQL0666"), QStringLiteral("SQL query exceeds specified time limit or storage limit.")};
            return false;
        }
        // IMMEDIATE takes the write lock before store's reads and writes, so no other writer can
        // change YKADVICE in between.
        if (!db.execute(QStringLiteral("BEGIN IMMEDIATE"), &failure)) {
            *error = SqlMessages::fromSqlite(failure);
            return false;
        }
        // A full discovery removes stale advice, while an ad hoc one saw only part of the host and
        // leaves it. Any failure rolls back every advice row of this run.
        if (!store(db, found, !scope.adHoc) || !db.execute(QStringLiteral("COMMIT"), &failure)) {
            db.execute(QStringLiteral("ROLLBACK"));
            *error = {QStringLiteral("CPF9898"), QStringLiteral("Autonomic DBA discovery could not store its advice.")};
            return false;
        }
        return true;
    }();
    // A failure of the run as a whole is logged under the scope's names; failures of single
    // objects were already added by find.
    if (!done)
        m_failures.append({scope.library, scope.object, *error});
    logErrors();
    return done;
}

// After the discovery's own transaction, so that a failed discovery is logged too.
void AutoDbaDiscovery::logErrors() const
{
    const QString now = timestamp();
    for (const Failure &failure : m_failures) {
        ResultTable ignored;
        SqlError sqlError;
        // Each failure becomes one YKERRLOG row with the shared timestamp and its reason cut to
        // 500 characters; insert errors are ignored.
        SqliteConnection::runOnce(m_storage.libraryPath(HostNames::dataLibrary),
                                  QStringLiteral("INSERT INTO YKERRLOG VALUES (?, 0, ?, ?, ?, ?)"),
                                  {now, failure.library, failure.object, failure.reason.id, failure.reason.text.left(500)},
                                  &ignored, &sqlError);
    }
}

QList<AutoDbaDiscovery::Advice> AutoDbaDiscovery::find(SqliteConnection &db, const Scope &scope)
{
    // Exclusion filters are the rows with stage D and filter E; the include filters for proposals
    // are read separately below.
    const Finder finder(db, rows(db, QStringLiteral("SELECT ACTIONTYPE, LIBRARY, OBJECT FROM YKEXCLUDE "
                                                    "WHERE STAGE = 'D' AND FILTER = 'E'")));
    const QList<AccessPath> paths = accessPaths(db);
    const QDate today = QDate::currentDate();
    QList<Advice> found;
    const auto add = [&](const QString &msgcat, const AccessPath &path, const QString &benefit, const QString &text,
                         const QVariantList &detail) {
        if (!finder.excluded(msgcat, path.library, path.name))
            found.append({msgcat, path.library, path.name, benefit, text, detail});
    };
    // The number of days unused before *UNUSEDIDX advice is given comes from setting 300, default
    // 40.
    const int unusedThreshold = finder.setting(300, 40);
    const ObjectLocks locks(m_storage.dataDir());
    for (const AccessPath &path : paths) {
        // Only IX and LF objects in the scope get advice; TB and PF paths stay in paths for the
        // duplicate check.
        if (!path.isIndex() || !matches(scope.library, path.library, true) || !matches(scope.object, path.name, false))
            continue;
        HostMessage locked;
        // A locked index or base file is recorded as a failure and skipped, which also keeps its
        // older advice from being removed as stale.
        if (lockedOut(locks, path, m_job, &locked)) {
            m_failures.append({path.library, path.name, locked});
            continue;
        }
        // Marks where this path's advice starts, so that advice can be dropped if any of its
        // measures failed.
        const qsizetype foundBefore = found.size();
        const qint64 reads = finder.reads(path);
        const int unused = unusedDays(db, path.library, path.name, today);
        // The unused >= 0 test keeps a used index out even when the threshold setting is zero or
        // below, and max(1, ...) avoids dividing by zero. Example: 80 days over a threshold of 40
        // gives ratio 2, benefit 2.
        if (unused >= 0 && unused >= unusedThreshold)
            add(QStringLiteral("*UNUSEDIDX"), path, benefitByRatio(double(unused) / std::max(1, unusedThreshold)),
                QStringLiteral("Index has not been used for %1 days; delay or drop its maintenance.").arg(unused),
                {path.baseFile, unused, finder.size(path), path.maint});
        const int omitted = finder.omitted(path);
        // The percent left out is compared with setting 301, default 10; 75% gives 75 / 25 = 3,
        // benefit 1.
        if (omitted >= 0 && omitted >= finder.setting(301, 10))
            add(QStringLiteral("*SOINDEX"), path, benefitByRatio(omitted / 25.0),
                QStringLiteral("Select/omit index leaves out %1% of the rows; use dynamic selection.").arg(omitted),
                {path.baseFile, omitted, selectionOf(path.definition)});
        // path is a duplicate of another object on the same base file whose keys begin with all of
        // path's keys, if that object has more keys, is a table or file, or sorts first by name.
        // Of two indexes with the same keys only the later name is advised, and with keys (A) and
        // (A, B) the shorter one is. Only the first match is reported.
        for (const AccessPath &other : paths) {
            const bool sameFile = other.baseLibrary == path.baseLibrary && other.baseFile == path.baseFile;
            const bool shares = other.keys.size() >= path.keys.size() && other.keys.mid(0, path.keys.size()) == path.keys;
            const bool first = other.keys.size() > path.keys.size() || !other.isIndex() || other.name < path.name;
            if (&other != &path && sameFile && shares && first) {
                add(QStringLiteral("*DUPEINDEX"), path, QStringLiteral("2"),
                    QStringLiteral("Keys duplicate the leading keys of %1/%2.").arg(other.library, other.name),
                    {path.baseFile, other.attribute, other.library, other.name, path.keys.join(QStringLiteral(", "))});
                break;
            }
        }
        // Only access paths limited to *MAX4GB are measured. The percentile is the estimated size
        // against 4 GiB, so 3 GiB gives 75, which meets the default of 75 for setting 302; 75 /
        // 33.0 ≈ 2.27 gives benefit 2.
        if (path.sizeLimit == QLatin1String("*MAX4GB")) {
            const qint64 size = finder.size(path);
            const int percentile = int(size * 100 / (qint64(4) << 30));
            if (percentile >= finder.setting(302, 75))
                add(QStringLiteral("*FOURGBIDX"), path, benefitByRatio(percentile / 33.0),
                    QStringLiteral("Access path uses %1% of its 4GB limit.").arg(percentile),
                    {path.baseFile, size, percentile});
        }
        // Advised when the page size is below setting 303 (default 16) on a path with at least
        // setting 304 (default 1000) rows read.
        if (path.pageSize < finder.setting(303, 16) && reads >= finder.setting(304, 1000))
            add(QStringLiteral("*PGSZINDEX"), path, QStringLiteral("2"),
                QStringLiteral("Recreate the index with a page size larger than %1 KB.").arg(path.pageSize),
                {path.baseFile, path.pageSize, reads});
        // The clustering scan of up to 200000 rows runs only for paths with at least setting 306
        // rows read, default 1000. It is advised below setting 305, default 70; 40% gives (100 -
        // 40) / 30 = 2, benefit 2.
        if (reads >= finder.setting(306, 1000)) {
            const int clustering = finder.clustering(path);
            if (clustering < finder.setting(305, 70))
                add(QStringLiteral("*RGZINDEX"), path, benefitByRatio((100 - clustering) / 30.0),
                    QStringLiteral("Only %1% of the rows are in key order; reorganize the file by this index.")
                        .arg(clustering),
                    {path.baseFile, clustering, reads});
        }
        // A forced access path is always advised with benefit 3, whatever its reads.
        if (path.forced == QLatin1String("*YES"))
            add(QStringLiteral("*FRCINDEX"), path, QStringLiteral("3"),
                QStringLiteral("Access path is forced to disk on every change; set FRCACCPTH(*NO)."),
                {path.baseFile, path.forced, reads});
        // Advice from figures that could not all be read would mislead.
        HostMessage unreadable;
        // Drops only the advice added for this path and records the failure, so store keeps this
        // object's older advice.
        if (finder.takeFailure(&unreadable)) {
            found.resize(foundBefore);
            m_failures.append({path.library, path.name, unreadable});
        }
    }
    // In a full discovery a proposal is kept only if one of these include rows matches its library
    // and file, so with no rows no *CRTINDEX advice is found.
    const QList<QVariantList> included = rows(db, QStringLiteral("SELECT LIBRARY, OBJECT FROM YKEXCLUDE WHERE "
                                                                 "ACTIONTYPE = '*AUTOINDEX' AND STAGE = 'D' AND FILTER = 'I'"));
    // Proposals cover every library of the host and need at least setting 307 builds, default 1;
    // each one is still subject to the exclusion filters.
    for (const IndexProposal &proposal : indexProposals(db, m_storage.libraries(), finder.setting(307, 1))) {
        const bool inScope = scope.adHoc ? matches(scope.library, proposal.library, true)
                                               && matches(scope.object, proposal.file, false)
                                         : std::any_of(included.begin(), included.end(), [&](const QVariantList &filter) {
                                               return matches(filter.at(0).toString().trimmed(), proposal.library, true)
                                                      && matches(filter.at(1).toString().trimmed(), proposal.file, false);
                                           });
        // The benefit comes from the estimated saving: 1 or more gives ratio 3, benefit 1; from
        // 0.1 up to 1 gives benefit 2; anything less gives 3. The detail is the index type, key
        // list, builds and saving in thousandths, matching the columns named in store.
        if (inScope && !finder.excluded(QStringLiteral("*CRTINDEX"), proposal.library, proposal.file))
            found.append({QStringLiteral("*CRTINDEX"), proposal.library, proposal.file,
                          benefitByRatio(proposal.saving >= 1 ? 3 : (proposal.saving >= 0.1 ? 2 : 1)),
                          QStringLiteral("Create an index over %1 to serve %2 statements.")
                              .arg(proposal.keyList())
                              .arg(proposal.statements),
                          {proposal.type == QLatin1String("E") ? QStringLiteral("EVI") : QStringLiteral("RADIX"),
                           proposal.keyList(), proposal.builds, qint64(proposal.saving * 1000)}});
    }
    return found;
}

bool AutoDbaDiscovery::store(SqliteConnection &db, const QList<Advice> &found, bool removeStale)
{
    // One timestamp is used for every row of this store.
    const QString now = timestamp();
    // IDs written in this run, which are kept out of stale removal.
    QSet<qint64> advised;
    for (const Advice &advice : found) {
        const QString table = detailTables().value(advice.msgcat);
        // Advice is the same when it names the same object; index advice also the same keys.
        const bool create = advice.msgcat == QLatin1String("*CRTINDEX");
        // An existing row matches on category, library and object; for *CRTINDEX the key list
        // (detail item 1) must match too, so different keys over one file stay separate advice. A
        // result of 0 means no row matched.
        qint64 id = number(db,
                           QStringLiteral("SELECT A.ADVID FROM YKADVICE A LEFT JOIN YKADVCRT D ON D.ADVID = A.ADVID "
                                          "WHERE A.MSGCAT = ? AND A.LIBRARY = ? AND A.OBJECT = ?")
                               + (create ? QStringLiteral(" AND D.IDXKEYS = ?") : QString()),
                           QVariantList{advice.msgcat, advice.library, advice.object}
                               + (create ? QVariantList{advice.detail.value(1)} : QVariantList{}));
        ResultTable ignored;
        SqlError failure;
        bool ok = true;
        // A repeat raises ADVCOUNT and refreshes the time, benefit and text, keeping CRTTIME and
        // ACTDONE.
        if (id > 0) {
            ok = db.run(QStringLiteral("UPDATE YKADVICE SET ADVCOUNT = ADVCOUNT + 1, UPDTIME = ?, ADVBENEFIT = ?, "
                                       "ADVTEXT = ? WHERE ADVID = ?"),
                        {now, advice.benefit, advice.text, id}, &ignored, &failure);
        } else {
            ResultTable inserted;
            // New advice starts at count 1 with ACTDONE taken from isExecutable, and RETURNING
            // gives the new ADVID for the detail row.
            ok = db.run(QStringLiteral("INSERT INTO YKADVICE (MSGCAT, LIBRARY, OBJECT, ADVBENEFIT, ADVCOUNT, ACTDONE, "
                                       "ADVTEXT, ADVHELP, CRTTIME, UPDTIME) VALUES (?, ?, ?, ?, 1, ?, ?, ?, ?, ?) "
                                       "RETURNING ADVID"),
                        {advice.msgcat, advice.library, advice.object, advice.benefit,
                         isExecutable(advice.msgcat) ? QStringLiteral("N") : QStringLiteral("M"), advice.text,
                         helpLink(advice.msgcat), now, now},
                        &inserted, &failure);
            // If the insert failed, no row comes back and id reads 0; ok then stops the loop
            // below.
            id = inserted.rows.value(0).value(0).toLongLong();
        }
        QVariantList detail{id};
        detail += advice.detail;
        // One placeholder per value: the id plus four detail values give ?, ?, ?, ?, ?.
        const QString marks = QStringLiteral("?, ").repeated(int(detail.size()) - 1) + u'?';
        QString insert = QStringLiteral("INSERT OR REPLACE INTO %1 VALUES (%2)").arg(table, marks);
        // *CRTINDEX detail names its columns, while the other tables take their values in column
        // order.
        if (create)
            insert = QStringLiteral("INSERT OR REPLACE INTO %1 (ADVID, IDXTYPE, IDXKEYS, TIMESADV, ESTSAVED) VALUES (%2)")
                         .arg(table, marks);
        // Any failure, or a category with no table, returns false so that run rolls the whole
        // transaction back.
        if (!ok || table.isEmpty() || !db.run(insert, detail, &ignored, &failure))
            return false;
        advised.insert(id);
    }
    // An ad hoc discovery stops here and keeps all earlier advice.
    if (!removeStale)
        return true;
    // Objects that failed in this run were not examined, so their earlier advice is kept.
    const auto notExamined = [this](const QString &library, const QString &object) {
        return std::any_of(m_failures.begin(), m_failures.end(), [&](const Failure &failure) {
            return failure.library == library && failure.object == object;
        });
    };
    // Only advice still awaiting action, with ACTDONE 'N', can be removed; advice marked 'M' or
    // done stays.
    for (const QVariantList &stale :
         rows(db, QStringLiteral("SELECT ADVID, LIBRARY, OBJECT FROM YKADVICE WHERE ACTDONE = 'N'"))) {
        const qint64 id = stale.at(0).toLongLong();
        if (advised.contains(id) || notExamined(stale.at(1).toString().trimmed(), stale.at(2).toString().trimmed()))
            continue;
        ResultTable ignored;
        SqlError failure;
        if (!db.run(QStringLiteral("DELETE FROM YKADVICE WHERE ADVID = ?"), {id}, &ignored, &failure))
            return false;
    }
    // Detail rows whose advice is gone are cleared from every category table; errors here are
    // ignored.
    for (const QString &table : detailTables())
        db.execute(QStringLiteral("DELETE FROM %1 WHERE ADVID NOT IN (SELECT ADVID FROM YKADVICE)").arg(table));
    return true;
}
