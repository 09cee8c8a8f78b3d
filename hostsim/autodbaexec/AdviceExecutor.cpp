/*
 * Carries out and reverses autonomic DBA advice. The executor keeps one connection to the data
 * library, which open must establish first, for the advice tables, YKCONFIG, YKEXCLUDE, the undo
 * table YKACTUNDO and the logs. It opens short-lived connections to a library's own database for
 * DDL. execute reads an advice, checks who wrote it, its state and its category, then creates or
 * drops an index through define and records in YKACTUNDO what undo needs. undo replays that
 * record, if there is one, and sets the state back. Once an advice has been read, a refusal or
 * failure goes to YKERRLOG and a success to YKACTLOG.
 */
#include "hostsim/autodbaexec/AdviceExecutor.h"

#include "hostsim/catalogue/CatalogueFiles.h"
#include "hostsim/sql/SqlMessages.h"
#include "hostsim/sql/SqlQuoting.h"
#include "hostsim/storage/HostNames.h"
#include "hostsim/storage/HostStorage.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QStringList>

namespace {

// What indexShape reads from an existing index. dropIndex stores it in YKACTUNDO so that
// rebuildIndex can create the same index again.
struct IndexShape
{
    QString file;
    bool unique = false;
    QStringList keys;
    // No selection, and every key one that `keyColumn` takes: what undo can build again.
    bool plain = false;
};

// YKCONFIG property that must be '*YES' together with the category's own property before advice
// may run on its own.
constexpr int masterPermission = 83;
// undoableStates accepts only these digits for a Schedule request, and the next list only for a
// Batch request.
const QStringList undoScheduled = {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4")};
const QStringList undoSubmitted = {QStringLiteral("5"), QStringLiteral("6"), QStringLiteral("7"), QStringLiteral("8")};
// Any state outside this list, such as N, U or M, has no action to undo, and undo refuses it.
const QStringList undoable = QStringList{QStringLiteral("Y"), QStringLiteral("I"), QStringLiteral("S"), QStringLiteral("B")}
                             + undoScheduled + undoSubmitted;
// States of advice that the autonomic DBA carried out, directly or awaiting its undo.
const QStringList executed = {QStringLiteral("Y"), QStringLiteral("1"), QStringLiteral("5")};

// Produces the 26-character form of the CHAR(26) time columns. Milliseconds are padded with three
// zeros to six fractional digits, so 10:15:30.123 ends in "-10.15.30.123000".
QString now()
{
    return QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd-hh.mm.ss.zzz000"));
}

// Every message the executor makes itself uses CPF9898 with free text.
HostMessage message(const QString &text)
{
    return {QStringLiteral("CPF9898"), text};
}

// "NAME", "NAME COLLATE NOCASE" or "NAME DESC" from one key of an advised or kept key
// list; empty when it is none of them.
QString keyColumn(const QString &key)
{
    // Input is trimmed and uppercased first, so "city collate nocase" matches and gives the quoted
    // CITY followed by " COLLATE NOCASE". ASC is accepted and dropped. An expression such as
    // "UPPER(NAME)" or an unknown collation gives an empty string, which every caller treats as a
    // key that cannot be built. The name part allows 1 to 128 characters.
    static const QRegularExpression rule(
        QStringLiteral("^([A-Z#@$_][A-Z0-9#@$_]{0,127})( +COLLATE +(BINARY|NOCASE|RTRIM))?( +(ASC|DESC))?$"));
    const QRegularExpressionMatch match = rule.match(key.trimmed().toUpper());
    if (!match.hasMatch())
        return {};
    return SqlQuoting::identifier(match.captured(1))
           + (match.captured(3).isEmpty() ? QString() : QStringLiteral(" COLLATE ") + match.captured(3))
           + (match.captured(5) == QLatin1String("DESC") ? QStringLiteral(" DESC") : QString());
}

// An index as undo keeps it: its file, whether it is unique, its keys as `keyColumn`
// reads them; false when it is missing or has a key that is not a named column.
bool indexShape(const QString &libraryFile, const QString &index, IndexShape *shape)
{
    // A connection of its own to the library's database, closed when the function returns.
    SqliteConnection db;
    SqlError failure;
    ResultTable found;
    ResultTable keys;
    ResultTable list;
    if (!db.open(libraryFile, &failure)
        || !db.run(QStringLiteral("SELECT tbl_name, sql LIKE 'CREATE UNIQUE%', name FROM sqlite_master WHERE type = 'index' "
                                  "AND name = ? COLLATE NOCASE"),
                   {index}, &found, &failure)
        || found.rows.isEmpty()
        || !db.run(QStringLiteral("SELECT name, \"desc\", coll FROM pragma_index_xinfo(?) WHERE key = 1 ORDER BY seqno"),
                   {found.rows.first().at(2)}, &keys, &failure)
        || !db.run(QStringLiteral("SELECT partial FROM pragma_index_list(?) WHERE name = ?"),
                   {found.rows.first().at(0), found.rows.first().at(2)}, &list, &failure))
        return false;
    // Starts true only when the index appears exactly once in its table's index list and is not
    // partial. Each key below must then also pass keyColumn.
    shape->plain = list.rows.size() == 1 && list.rows.first().at(0).toInt() == 0;
    shape->file = found.rows.first().at(0).toString().toUpper();
    shape->unique = found.rows.first().at(1).toInt() == 1;
    shape->keys.clear();
    for (const QVariantList &key : keys.rows) {
        // A NULL name is an expression key, which cannot be stored as a named column.
        if (key.at(0).isNull())
            return false;
        const QString collation = key.at(2).toString().toUpper();
        // Writes each key in keyColumn's form. BINARY, SQLite's default collation, is left out and
        // DESC is appended, so a key on CITY with NOCASE descending becomes "CITY COLLATE NOCASE
        // DESC".
        shape->keys << key.at(0).toString().toUpper()
                           + (collation == QLatin1String("BINARY") ? QString() : QStringLiteral(" COLLATE ") + collation)
                           + (key.at(1).toInt() == 1 ? QStringLiteral(" DESC") : QString());
        shape->plain = shape->plain && !keyColumn(shape->keys.last()).isEmpty();
    }
    // true can still come with plain false, so callers that need a rebuildable index check both.
    return !shape->keys.isEmpty() && HostNames::isValidName(shape->file);
}

// Which ACTDONE states each request may act on: Now takes N, B or S, Batch only B, Schedule only
// S, and Permitted only N.
QStringList executableStates(AdviceExecutor::Request request)
{
    switch (request) {
    case AdviceExecutor::Request::Batch:
        return {QStringLiteral("B")};
    case AdviceExecutor::Request::Schedule:
        return {QStringLiteral("S")};
    case AdviceExecutor::Request::Permitted:
        return {QStringLiteral("N")};
    case AdviceExecutor::Request::Now:
        break;
    }
    return {QStringLiteral("N"), QStringLiteral("B"), QStringLiteral("S")};
}

// Batch and Schedule take only their own digit sets, while Now and Permitted take every undoable
// state.
QStringList undoableStates(AdviceExecutor::Request request)
{
    switch (request) {
    case AdviceExecutor::Request::Batch:
        return undoSubmitted;
    case AdviceExecutor::Request::Schedule:
        return undoScheduled;
    case AdviceExecutor::Request::Now:
    case AdviceExecutor::Request::Permitted:
        break;
    }
    return undoable;
}

// The YKCONFIG property of each executable category, matching the ADB0100 and ADB0101 ids the
// views compute. 0 marks a category only the user may carry out.
int permissionProperty(const QString &category)
{
    if (category == QLatin1String("*CRTINDEX"))
        return 100;
    return category == QLatin1String("*UNUSEDIDX") ? 101 : 0;
}

} // namespace

AdviceExecutor::AdviceExecutor(const HostStorage &storage, const QString &user, const QString &job)
    : m_storage(storage)
    , m_authority(storage)
    , m_user(user)
    , m_job(job)
{
}

// Every other member uses m_db, so this must succeed first. On failure the SQLite error becomes a
// host message.
bool AdviceExecutor::open(HostMessage *error)
{
    SqlError failure;
    if (m_db.open(m_storage.libraryPath(HostNames::dataLibrary), &failure))
        return true;
    *error = SqlMessages::fromSqlite(failure);
    return false;
}

// Only *CRTINDEX and *UNUSEDIDX are true.
bool AdviceExecutor::isExecutable(const QString &category)
{
    return permissionProperty(category) != 0;
}

// ADB0101 gives property 101. Ids that do not match, or whose number lies outside 100..299, are
// refused without a query. The count needs 2, so both 83 and the property must be '*YES': with 83
// '*YES' and 101 '*NO' it is 1, and the answer is false. A failed query yields no rows and also
// refuses.
bool AdviceExecutor::permitted(const QString &adviceMessageId)
{
    static const QRegularExpression rule(QStringLiteral("^ADB(\\d{4})$"));
    const QRegularExpressionMatch match = rule.match(adviceMessageId.trimmed());
    const int property = match.hasMatch() ? match.captured(1).toInt() : 0;
    if (property < 100 || property > 299)
        return false;
    ResultTable found;
    SqlError failure;
    m_db.run(QStringLiteral("SELECT COUNT(*) FROM YKCONFIG WHERE CPROPERTY IN (?, ?) AND CVALUE = '*YES'"),
             {masterPermission, property}, &found, &failure);
    return !found.rows.isEmpty() && found.rows.first().first().toInt() == 2;
}

// *ALL matches anything. Any other library pattern starting with '*', such as '*ALLUSR', matches
// names that do not start with Q, plus the general library. A trailing '*' is a prefix test, so
// "ORD*" matches ORDERS. Everything else must be equal, case included.
bool AdviceExecutor::matches(const QString &pattern, const QString &name, bool library) const
{
    if (pattern == QLatin1String("*ALL"))
        return true;
    if (library && pattern.startsWith(u'*'))
        return !name.startsWith(u'Q') || name == HostNames::generalLibrary;
    if (pattern.endsWith(u'*'))
        return name.startsWith(pattern.chopped(1));
    return pattern == name;
}

// No matching filter means not excluded, and an include overrides any exclude. Any FILTER value
// other than 'I' counts as an exclusion. A failed query gives no filters and so no exclusion.
bool AdviceExecutor::excluded(const QString &category, const QString &library, const QString &object,
                              const QString &stage)
{
    ResultTable filters;
    SqlError failure;
    m_db.run(QStringLiteral("SELECT LIBRARY, OBJECT, FILTER FROM YKEXCLUDE WHERE ACTIONTYPE = ? AND STAGE = ?"),
             {category.trimmed(), stage.trimmed()}, &filters, &failure);
    bool excludedBy = false;
    bool includedBy = false;
    for (const QVariantList &filter : filters.rows) {
        if (!matches(filter.at(0).toString().trimmed(), library.trimmed(), true)
            || !matches(filter.at(1).toString().trimmed(), object.trimmed(), false))
            continue;
        (filter.at(2).toString().trimmed() == QLatin1String("I") ? includedBy : excludedBy) = true;
    }
    return excludedBy && !includedBy;
}

// A missing advice is reported but not written to YKERRLOG, because execute and undo return before
// fail is reached.
bool AdviceExecutor::read(qint64 advId, Advice *advice, HostMessage *error)
{
    ResultTable found;
    SqlError failure;
    if (!m_db.run(QStringLiteral("SELECT MSGCAT, ACTDONE, PRVACTDONE, LIBRARY, OBJECT FROM YKADVICE WHERE ADVID = ?"),
                  {advId}, &found, &failure)) {
        *error = SqlMessages::fromSqlite(failure);
        return false;
    }
    if (found.rows.isEmpty()) {
        *error = message(QStringLiteral("Advice %1 not found.").arg(advId));
        return false;
    }
    const QVariantList &row = found.rows.first();
    *advice = {row.at(0).toString().trimmed(), row.at(1).toString().trimmed(), row.at(2).toString().trimmed(),
               row.at(3).toString().trimmed(), row.at(4).toString().trimmed()};
    return true;
}

// A Now request skips the writer check. Otherwise the row's writer must be unknown (empty) or the
// same user in any case, and a writer that cannot be read refuses the request.
bool AdviceExecutor::mayTake(qint64 advId, Request request, HostMessage *error) const
{
    QString writer;
    if (request == Request::Now)
        return true;
    if (!m_authority.rowWriter(HostNames::dataLibrary, QStringLiteral("YKADVICE"), advId, &writer)) {
        *error = message(QStringLiteral("The writer of advice %1 cannot be read.").arg(advId));
        return false;
    }
    if (writer.isEmpty() || writer.compare(m_user, Qt::CaseInsensitive) == 0)
        return true;
    *error = message(QStringLiteral("Advice %1 was written by another user than %2: it is not acted on.").arg(advId).arg(m_user));
    return false;
}

// Both creating and dropping an index require Drop authority on the file. The library's connection
// is closed before CatalogueFiles::refresh, and the catalogue is refreshed only after the DDL
// succeeded.
bool AdviceExecutor::define(const QString &library, const QString &file, const QString &ddl, HostMessage *error)
{
    if (!HostNames::isValidName(library) || !m_storage.libraries().contains(library)) {
        *error = {QStringLiteral("CPF9810"), QStringLiteral("Library %1 not found.").arg(library)};
        return false;
    }
    if (!m_authority.allows(m_user, ObjectOperation::Drop, library, file, error))
        return false;
    SqliteConnection db;
    SqlError failure;
    if (!db.open(m_storage.libraryPath(library), &failure) || !db.execute(ddl, &failure)) {
        *error = SqlMessages::fromSqlite(failure);
        return false;
    }
    db.close();
    CatalogueFiles(m_storage).refresh();
    return true;
}

// IDXKEYS is split on commas with empty parts skipped, and each key goes through keyColumn. The
// check at the next step runs before any use of found.rows.first(): when there is no detail row
// the key list is empty and the advice is refused.
bool AdviceExecutor::createIndex(qint64 advId, const Advice &advice, HostMessage *error)
{
    ResultTable found;
    SqlError failure;
    m_db.run(QStringLiteral("SELECT IDXTYPE, IDXKEYS FROM YKADVCRT WHERE ADVID = ?"), {advId}, &found, &failure);
    QStringList keys;
    if (!found.rows.isEmpty()) {
        for (const QString &key : found.rows.first().at(1).toString().split(u',', Qt::SkipEmptyParts))
            keys << keyColumn(key);
    }
    if (keys.isEmpty() || keys.contains(QString()) || !HostNames::isValidName(advice.object)) {
        *error = message(QStringLiteral("Advice %1 names no index that can be built.").arg(advId));
        return false;
    }
    // Advice 42 gives YKAI000042. Only the last six digits are kept, so advice 1000042 gives
    // YKAI000042 too.
    const QString name = QStringLiteral("YKAI%1").arg(advId % 1000000, 6, 10, QLatin1Char('0'));
    const bool unique = found.rows.first().at(0).toString().trimmed().startsWith(QLatin1String("UNIQUE"));
    const QString columns = keys.join(QStringLiteral(", "));
    if (!define(advice.library, advice.object,
                QStringLiteral("CREATE %1INDEX %2 ON %3 (%4)")
                    .arg(unique ? QStringLiteral("UNIQUE ") : QString(), SqlQuoting::identifier(name),
                         SqlQuoting::identifier(advice.object), columns),
                error))
        return false;
    // Action 'C' needs no DDL, because undo of a created index only drops it by name.
    m_db.run(QStringLiteral("INSERT OR REPLACE INTO YKACTUNDO (ADVID, LIBRARY, INDEXNAME, ACTION, DDL) VALUES (?, ?, ?, 'C', '')"),
             {advId, advice.library, name},
             &found, &failure);
    // Recording the name lets FeedbackProgram option 2 find the index later.
    m_db.run(QStringLiteral("UPDATE YKADVCRT SET IDXNAME = ? WHERE ADVID = ?"), {name, advId}, &found, &failure);
    logAction(advId, QStringLiteral("CREATE INDEX %1/%2 ON %1/%3 (%4)").arg(advice.library, name, advice.object, columns));
    return true;
}

// For unused-index advice the object names the index itself. A row with empty or NULL sql, which
// SQLite keeps for indexes it makes for constraints, is reported as not found.
bool AdviceExecutor::dropIndex(qint64 advId, const Advice &advice, HostMessage *error)
{
    if (!HostNames::isValidName(advice.library) || !HostNames::isValidName(advice.object)
        || !m_storage.libraries().contains(advice.library)) {
        *error = {QStringLiteral("CPF9801"),
                  QStringLiteral("Object %1 in library %2 not found.").arg(advice.object, advice.library)};
        return false;
    }
    ResultTable found;
    SqlError failure;
    SqliteConnection::runOnce(m_storage.libraryPath(advice.library),
                              QStringLiteral("SELECT name, sql FROM sqlite_master WHERE type = 'index' AND name = ? COLLATE NOCASE"),
                              {advice.object}, &found, &failure);
    if (found.rows.isEmpty() || found.rows.first().at(1).toString().isEmpty()) {
        *error = {QStringLiteral("CPF9801"),
                  QStringLiteral("Object %1 in library %2 not found.").arg(advice.object, advice.library)};
        return false;
    }
    const QString ddl = found.rows.first().at(1).toString();
    IndexShape shape;
    // Only a plain index is dropped, because rebuildIndex can recreate nothing else.
    if (!indexShape(m_storage.libraryPath(advice.library), advice.object, &shape) || !shape.plain) {
        *error = message(QStringLiteral("Index %1 in %2 is not built over named columns of one file without a "
                                        "selection: undo could not build it again, so it is kept.")
                             .arg(advice.object, advice.library));
        return false;
    }
    // The drop goes through define on the index's base file, so authority is checked on that file.
    if (!define(advice.library, shape.file,
                QStringLiteral("DROP INDEX %1").arg(SqlQuoting::identifier(found.rows.first().at(0).toString())), error))
        return false;
    // The keys are comma-joined. keyColumn's form holds no commas, so rebuildIndex can split them
    // again.
    m_db.run(QStringLiteral("INSERT OR REPLACE INTO YKACTUNDO (ADVID, LIBRARY, INDEXNAME, ACTION, DDL, ONFILE, ISUNIQUE, "
                            "IDXKEYS) VALUES (?, ?, ?, 'D', ?, ?, ?, ?)"),
             {advId, advice.library, advice.object, ddl, shape.file, shape.unique ? QStringLiteral("Y") : QStringLiteral("N"),
              shape.keys.join(u',')},
             &found, &failure);
    logAction(advId, QStringLiteral("DROP INDEX %1/%2").arg(advice.library, advice.object));
    return true;
}

// When acted, PRVACTDONE is set to 'N' if it was blank and left as it was otherwise. undo then
// falls back to it when nothing was reversed.
bool AdviceExecutor::setState(qint64 advId, const QString &state, bool acted, HostMessage *error)
{
    ResultTable ignored;
    SqlError failure;
    const QString keepPrevious = QStringLiteral("PRVACTDONE = CASE WHEN TRIM(PRVACTDONE) = '' THEN 'N' ELSE PRVACTDONE END");
    if (m_db.run(QStringLiteral("UPDATE YKADVICE SET ACTDONE = ?, ") + (acted ? keepPrevious + QStringLiteral(", ") : QString())
                     + QStringLiteral("ACTTIME = ? WHERE ADVID = ?"),
                 {state, now(), advId}, &ignored, &failure))
        return true;
    *error = SqlMessages::fromSqlite(failure);
    return false;
}

// Always returns false, so callers can write "return fail(...)". The text is cut to the
// 500-character column, and a failed log insert is ignored.
bool AdviceExecutor::fail(qint64 advId, const Advice &advice, const HostMessage &failure, HostMessage *error)
{
    ResultTable ignored;
    SqlError sqlFailure;
    m_db.run(QStringLiteral("INSERT INTO YKERRLOG VALUES (?, ?, ?, ?, ?, ?)"),
             {now(), advId, advice.library, advice.object, failure.id, failure.text.left(500)}, &ignored, &sqlFailure);
    *error = failure;
    return false;
}

// The checks run in order: advice exists, writer, state for this request, category. Only *CRTINDEX
// and *UNUSEDIDX pass isExecutable, so everything that is not *CRTINDEX is dropped as unused.
bool AdviceExecutor::execute(qint64 advId, Request request, HostMessage *error)
{
    Advice advice;
    if (!read(advId, &advice, error))
        return false;
    HostMessage failure;
    if (!mayTake(advId, request, &failure))
        return fail(advId, advice, failure, error);
    if (!executableStates(request).contains(advice.state))
        return fail(advId, advice,
                    message(QStringLiteral("Advice %1 cannot be carried out in state %2.").arg(advId).arg(advice.state)), error);
    if (!isExecutable(advice.category))
        return fail(advId, advice,
                    message(QStringLiteral("Advice %1 of category %2 can only be carried out by the user.")
                                .arg(advId)
                                .arg(advice.category)),
                    error);
    const bool done = advice.category == QLatin1String("*CRTINDEX") ? createIndex(advId, advice, &failure)
                                                                    : dropIndex(advId, advice, &failure);
    if (!done)
        return fail(advId, advice, failure, error);
    return setState(advId, QStringLiteral("Y"), true, error);
}

// With no undo record, reversed is false and the call succeeds. The record is deleted only after
// the reversal worked, so a failed reversal can be tried again.
bool AdviceExecutor::reverse(qint64 advId, bool *reversed, HostMessage *error)
{
    ResultTable found;
    SqlError failure;
    m_db.run(QStringLiteral("SELECT LIBRARY, INDEXNAME, ACTION, ONFILE, ISUNIQUE, IDXKEYS FROM YKACTUNDO WHERE ADVID = ?"),
             {advId}, &found, &failure);
    *reversed = !found.rows.isEmpty();
    if (!*reversed)
        return true;
    const QVariantList row = found.rows.first();
    const QString library = row.at(0).toString().trimmed();
    const QString index = row.at(1).toString().trimmed();
    const bool created = row.at(2).toString() == QLatin1String("C");
    if (created ? !dropCreatedIndex(library, index, error) : !rebuildIndex(row, error))
        return false;
    ResultTable ignored;
    m_db.run(QStringLiteral("DELETE FROM YKACTUNDO WHERE ADVID = ?"), {advId}, &ignored, &failure);
    logAction(advId, QStringLiteral("%1 INDEX %2/%3")
                         .arg(created ? QStringLiteral("DROP") : QStringLiteral("CREATE"), library, index));
    return true;
}

// Only an index the autonomic DBA made, by the name it gives them.
bool AdviceExecutor::dropCreatedIndex(const QString &library, const QString &index, HostMessage *error)
{
    // Only names of the form YKAI plus six digits, as createIndex builds them, are dropped. Any
    // other name is reported as not found.
    static const QRegularExpression made(QStringLiteral("^YKAI\\d{6}$"));
    IndexShape shape;
    if (!made.match(index).hasMatch() || !HostNames::isValidName(library) || !m_storage.libraries().contains(library)) {
        *error = {QStringLiteral("CPF9801"), QStringLiteral("Object %1 in library %2 not found.").arg(index, library)};
        return false;
    }
    // Gone already: nothing to undo.
    if (!indexShape(m_storage.libraryPath(library), index, &shape))
        return true;
    // The drop goes through define on the index's base file, so authority is checked there.
    return define(library, shape.file, QStringLiteral("DROP INDEX IF EXISTS %1").arg(SqlQuoting::identifier(index)), error);
}

// The dropped index as it was: every part is a name or a key checked on its own.
bool AdviceExecutor::rebuildIndex(const QVariantList &undo, HostMessage *error)
{
    // Columns of the YKACTUNDO row as reverse selects them: 0 library, 1 index, 3 file, 4 unique
    // flag, 5 keys. The library itself is checked in define.
    const QString library = undo.at(0).toString().trimmed();
    const QString index = undo.at(1).toString().trimmed();
    const QString file = undo.at(3).toString().trimmed();
    QStringList keys;
    for (const QString &key : undo.at(5).toString().split(u',', Qt::SkipEmptyParts))
        keys << keyColumn(key);
    if (!HostNames::isValidName(index) || !HostNames::isValidName(file) || keys.isEmpty() || keys.contains(QString())) {
        *error = message(QStringLiteral("The undo of index %1 in %2 names no index that can be built.").arg(index, library));
        return false;
    }
    return define(library, file,
                  QStringLiteral("CREATE %1INDEX %2 ON %3 (%4)")
                      .arg(undo.at(4).toString() == QLatin1String("Y") ? QStringLiteral("UNIQUE ") : QString(),
                           SqlQuoting::identifier(index), SqlQuoting::identifier(file), keys.join(QStringLiteral(", "))),
                  error);
}

bool AdviceExecutor::undo(qint64 advId, Request request, HostMessage *error)
{
    Advice advice;
    if (!read(advId, &advice, error))
        return false;
    if (!undoable.contains(advice.state))
        return fail(advId, advice, message(QStringLiteral("Advice %1 has no action to undo.").arg(advId)), error);
    if (!undoableStates(request).contains(advice.state))
        return fail(advId, advice,
                    message(QStringLiteral("Advice %1 in state %2 no longer waits for this undo.").arg(advId).arg(advice.state)),
                    error);
    bool reversed = false;
    HostMessage failure;
    if (!mayTake(advId, request, &failure))
        return fail(advId, advice, failure, error);
    if (!reverse(advId, &reversed, &failure))
        return fail(advId, advice, failure, error);
    QString state = QStringLiteral("U");
    if (!reversed && !executed.contains(advice.state)) {
        const bool external = advice.state == QLatin1String("I") && !isExecutable(advice.category);
        state = !advice.previous.isEmpty() ? advice.previous : external ? QStringLiteral("M") : QStringLiteral("N");
    }
    logAction(advId, QStringLiteral("UNDO ACTIONKEY(%1)").arg(advId));
    return setState(advId, state, false, error);
}

// condition is inserted as SQL text, so values belong in bindings. Ids come back in ascending
// order, and a failed query gives an empty list.
QList<qint64> AdviceExecutor::adviceWhere(const QString &condition, const QVariantList &bindings)
{
    ResultTable found;
    SqlError failure;
    m_db.run(QStringLiteral("SELECT ADVID FROM YKADVICE WHERE ") + condition + QStringLiteral(" ORDER BY ADVID"), bindings,
             &found, &failure);
    QList<qint64> ids;
    for (const QVariantList &row : found.rows)
        ids << row.first().toLongLong();
    return ids;
}

// Takes N-state advice of the two executable categories in id order. Each row's message id is
// rebuilt from its category, for example *UNUSEDIDX gives ADB0101, and checked against the
// permissions and the stage-A filters. Errors are discarded here, but execute still logs them to
// YKERRLOG.
void AdviceExecutor::executePermitted()
{
    ResultTable found;
    SqlError failure;
    m_db.run(QStringLiteral("SELECT ADVID, MSGCAT, LIBRARY, OBJECT FROM YKADVICE WHERE ACTDONE = 'N' AND "
                            "MSGCAT IN ('*CRTINDEX', '*UNUSEDIDX') ORDER BY ADVID"),
             {}, &found, &failure);
    for (const QVariantList &row : found.rows) {
        const QString category = row.at(1).toString().trimmed();
        const QString messageId = QStringLiteral("ADB%1").arg(permissionProperty(category), 4, 10, QLatin1Char('0'));
        HostMessage ignored;
        if (permitted(messageId) && !excluded(category, row.at(2).toString(), row.at(3).toString(), QStringLiteral("A")))
            execute(row.at(0).toLongLong(), Request::Permitted, &ignored);
    }
}

// Values are cut to the column widths: user 10, job 28, text 3000. The result only says whether
// the insert succeeded.
bool AdviceExecutor::logAction(qint64 advId, const QString &text)
{
    ResultTable ignored;
    SqlError failure;
    return m_db.run(QStringLiteral("INSERT INTO YKACTLOG VALUES (?, ?, ?, ?, ?)"),
                    {now(), advId, m_user.left(10), m_job.left(28), text.left(3000)}, &ignored, &failure);
}
