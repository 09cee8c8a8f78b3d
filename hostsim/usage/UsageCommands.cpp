/*
 * Carries out the usage-tracking commands against the data library's profile, schedule, filter and
 * collected-data tables. handles admits a command by its name, or a CALL by the called program's
 * name without its library. run opens a connection of its own, takes the write lock with BEGIN
 * IMMEDIATE and lets dispatch pick one handler per command, committing on success and rolling back
 * on any failure. RGZREP goes through reorganize and vacuum without a transaction instead.
 * Handlers read and write through UsageStore, which also builds the error messages they return.
 */
#include "hostsim/usage/UsageCommands.h"

#include "hostsim/commands/HostCommand.h"
#include "hostsim/sql/SqlMessages.h"
#include "hostsim/sql/SqlQuoting.h"
#include "hostsim/sql/SqliteConnection.h"
#include "hostsim/storage/HostNames.h"
#include "hostsim/storage/HostStorage.h"
#include "hostsim/storage/IdGenerator.h"
#include "hostsim/usage/UsageStore.h"

#include <QHash>
#include <QSet>

namespace {

// Matched exactly against command.name(), so only these spellings count.
const QSet<QString> commands = {QStringLiteral("CRTPRF"), QStringLiteral("DLTPRF"), QStringLiteral("RNMPRF"),
                                QStringLiteral("ENDPRF"), QStringLiteral("CLRREP"), QStringLiteral("RGZREP")};
// Matched against the called program's name after its library is stripped, so LIB/YKPRFSTR and
// YKPRFSTR both count.
const QSet<QString> programs = {QStringLiteral("YKPRFSTR"), QStringLiteral("YKPRFEND"), QStringLiteral("YKJOBPRF")};

// Maps the PRFTYPE value to the code stored in YKDBPROF.PRFTYPE; any other value looks up to an
// empty string, which createProfile rejects.
const QHash<QString, QString> profileTypes = {
    {QStringLiteral("*ALL"), QStringLiteral("A")},
    {QStringLiteral("*JOBATR"), QStringLiteral("J")},
    {QStringLiteral("*JOBSLCT"), QStringLiteral("O")},
};

// Every table that holds collected data, emptied by CLRREP.
const QStringList collectedTables = {
    QStringLiteral("YKDBRUNS"), QStringLiteral("YKRPRFDX"), QStringLiteral("YKRSDETAIL"), QStringLiteral("YKRFIMPL"),
    QStringLiteral("YKRSTMT"),  QStringLiteral("YKRJOB"),   QStringLiteral("YKRPGM"),     QStringLiteral("YKRLIB"),
    QStringLiteral("YKRFILE"),  QStringLiteral("YKRPF"),    QStringLiteral("YKRLF"),      QStringLiteral("YKRIDX"),
};

// A profile's definition beyond its row: what DLTPRF removes with it, its collection
// schedule included (the entries would start a profile that is gone).
const QStringList definitionStatements = {
    QStringLiteral("DELETE FROM YKSCD WHERE SCDID IN (SELECT STARTID FROM YKDTACOL WHERE DBID = ?1) "
                   "OR SCDID IN (SELECT ENDID FROM YKDTACOL WHERE DBID = ?1)"),
    QStringLiteral("DELETE FROM YKDTACOL WHERE DBID = ?1"),
    QStringLiteral("DELETE FROM YKFILTER WHERE FILTERID IN (SELECT FILTERID FROM YKFILTPROF WHERE DBPROFID = ?1)"),
    QStringLiteral("DELETE FROM YKFILTPROF WHERE DBPROFID = ?1"),
    QStringLiteral("DELETE FROM YKJOBNAME WHERE DBPROFID = ?1"),
    QStringLiteral("DELETE FROM YKJOBUSER WHERE DBPROFID = ?1"),
    QStringLiteral("DELETE FROM YKCURUSER WHERE DBPROFID = ?1"),
    QStringLiteral("DELETE FROM YKIPADDRSS WHERE DBPROFID = ?1"),
    QStringLiteral("DELETE FROM YKFILTFILE WHERE DBPROFID = ?1"),
    QStringLiteral("DELETE FROM YKTHRESHLD WHERE DBPROFID = ?1"),
    QStringLiteral("DELETE FROM YKPRFJOB WHERE DBID = ?1"),
    QStringLiteral("DELETE FROM YKDBPROF WHERE DBID = ?1"),
};

// Each job of YKJOBPRF's list: name, user and number, 10, 10 and 6 characters.
constexpr int jobEntryLength = 26;

// The tools show a profile's name trimmed and name it back so: one that begins with a
// blank (or a control character) would be listed as another profile's, and the
// commands for it would reach that one.
bool isValidProfileName(const QString &name)
{
    // Rejects an empty name, a first character at or below a blank (space or any control
    // character), and names over 50 characters; a trailing blank is not checked.
    return !name.isEmpty() && name.front().unicode() > ' ' && name.size() <= 50;
}

// CALL PGM(LIB/NAME) or CALL NAME.
QString calledProgram(const HostCommand &command)
{
    // PGM wins over the first positional value; the second part of the qualified name is the
    // program without its library.
    const QString program = command.hasKeyword(QStringLiteral("PGM")) ? command.value(QStringLiteral("PGM"))
                                                                       : command.positional().value(0);
    return HostCommand::qualifiedName(program).second;
}

} // namespace

// The storage reference is kept, not copied, so the HostStorage must outlive this object.
UsageCommands::UsageCommands(const HostStorage &storage, KeepsRowNumbers keepsRowNumbers)
    : m_storage(storage)
    , m_keepsRowNumbers(std::move(keepsRowNumbers))
{
}

bool UsageCommands::handles(const HostCommand &command)
{
    if (command.name() == QLatin1String("CALL"))
        return programs.contains(calledProgram(command));
    return commands.contains(command.name());
}

bool UsageCommands::run(const HostCommand &command, HostMessage *error)
{
    // VACUUM fails inside an open transaction, so RGZREP skips the BEGIN below.
    if (command.name() == QLatin1String("RGZREP"))
        return reorganize(error);
    SqliteConnection db;
    SqlError failure;
    // IMMEDIATE takes the write lock at once, so a handler's existence checks and the writes that
    // follow them see the same data.
    if (!db.open(m_storage.libraryPath(HostNames::dataLibrary), &failure)
        || !db.execute(QStringLiteral("BEGIN IMMEDIATE"), &failure)) {
        *error = SqlMessages::fromSqlite(failure);
        return false;
    }
    // The handler has already set the error; the rollback's own result is ignored, and it discards
    // partial work such as a DLTPRF that stopped halfway through its deletes.
    if (!dispatch(db, command, error)) {
        db.execute(QStringLiteral("ROLLBACK"));
        return false;
    }
    if (!db.execute(QStringLiteral("COMMIT"), &failure)) {
        *error = SqlMessages::fromSqlite(failure);
        return false;
    }
    return true;
}

bool UsageCommands::dispatch(SqliteConnection &db, const HostCommand &command, HostMessage *error)
{
    const QString name = command.name();
    if (name == QLatin1String("CRTPRF"))
        return createProfile(db, command, error);
    if (name == QLatin1String("DLTPRF"))
        return deleteProfile(db, command, error);
    if (name == QLatin1String("RNMPRF"))
        return renameProfile(db, command, error);
    if (name == QLatin1String("ENDPRF"))
        return endProfiles(db, command, error);
    if (name == QLatin1String("CLRREP"))
        return clearRepository(db, error);
    // handles admitted only the five commands above and CALLs of the three programs, so anything
    // else reaching here is such a CALL.
    return callProgram(db, command, error);
}

bool UsageCommands::createProfile(SqliteConnection &db, const HostCommand &command, HostMessage *error)
{
    const QString name = command.value(QStringLiteral("PRF"));
    const QString type = profileTypes.value(command.value(QStringLiteral("PRFTYPE")));
    if (!isValidProfileName(name) || type.isEmpty()) {
        *error = UsageStore::failure(QStringLiteral("Profile name or type not valid for CRTPRF."));
        return false;
    }
    UsageStore store(db);
    HostMessage missing;
    // The not-found message goes into a throwaway; only a non-negative id, meaning the name is
    // taken, matters.
    if (store.profileByName(name, &missing) >= 0) {
        *error = UsageStore::failure(QStringLiteral("Database profile %1 already exists.").arg(name));
        return false;
    }
    QString idError;
    const qint64 id = IdGenerator(m_storage).next(&idError);
    if (id < 0) {
        *error = UsageStore::failure(idError);
        return false;
    }
    // A new profile starts with DBSTATUS '0', the status deleteProfile and clearRepository treat
    // as not collecting.
    return store.exec(QStringLiteral("INSERT INTO YKDBPROF (DBID, DBNAME, DBSTATUS, PRFTYPE) VALUES (?, ?, '0', ?)"),
                      {id, name, type}, error);
}

bool UsageCommands::deleteProfile(SqliteConnection &db, const HostCommand &command, HostMessage *error)
{
    UsageStore store(db);
    const qint64 id = store.profileByName(command.value(QStringLiteral("PRF")), error);
    if (id < 0)
        return false;
    // With COLLECTION only that run is removed, whatever the profile's status; a value that does
    // not parse as a number is reported as a collection not found.
    if (command.hasKeyword(QStringLiteral("COLLECTION"))) {
        bool ok = false;
        const qint64 run = command.value(QStringLiteral("COLLECTION")).trimmed().toLongLong(&ok);
        if (!ok) {
            *error = UsageStore::failure(QStringLiteral("Collection %1 not found.").arg(command.value(QStringLiteral("COLLECTION"))));
            return false;
        }
        return store.deleteRun(id, run, error);
    }
    ResultTable rows;
    if (!store.select(QStringLiteral("SELECT DBSTATUS FROM YKDBPROF WHERE DBID = ?"), {id}, &rows, error))
        return false;
    // Without COLLECTION the whole profile goes, and only when its status is '0'.
    if (rows.rows.first().first().toString() != QLatin1String("0")) {
        *error = UsageStore::failure(QStringLiteral("Database profile %1 is collecting. End it before deleting it.")
                                         .arg(command.value(QStringLiteral("PRF"))));
        return false;
    }
    if (!store.deleteRuns(id, error))
        return false;
    // The order matters: YKSCD and YKFILTER rows are found through YKDTACOL and YKFILTPROF, so
    // they are deleted before those tables' rows, and YKDBPROF goes last.
    for (const QString &statement : definitionStatements) {
        if (!store.exec(statement, {id}, error))
            return false;
    }
    return true;
}

bool UsageCommands::renameProfile(SqliteConnection &db, const HostCommand &command, HostMessage *error)
{
    UsageStore store(db);
    const QString newName = command.value(QStringLiteral("NEWPRF"));
    const qint64 id = store.profileByName(command.value(QStringLiteral("OLDPRF")), error);
    if (id < 0)
        return false;
    HostMessage missing;
    // Renaming a profile to its own name also fails, since profileByName finds it.
    if (!isValidProfileName(newName) || store.profileByName(newName, &missing) >= 0) {
        *error = UsageStore::failure(QStringLiteral("Database profile %1 already exists or is not a valid name.").arg(newName));
        return false;
    }
    return store.exec(QStringLiteral("UPDATE YKDBPROF SET DBNAME = ? WHERE DBID = ?"), {newName, id}, error);
}

bool UsageCommands::endProfiles(SqliteConnection &db, const HostCommand &command, HostMessage *error)
{
    UsageStore store(db);
    const QString profile = command.value(QStringLiteral("PROFILE"));
    // A single profile is looked up by name; an unknown name leaves id negative and end is not
    // called.
    if (profile == QLatin1String("*ALL"))
        return store.endAll(error);
    const qint64 id = store.profileByName(profile, error);
    return id >= 0 && store.end(id, error);
}

bool UsageCommands::clearRepository(SqliteConnection &db, HostMessage *error)
{
    UsageStore store(db);
    ResultTable active;
    if (!store.select(QStringLiteral("SELECT DBID FROM YKDBPROF WHERE DBSTATUS <> '0'"), {}, &active, error))
        return false;
    // Any row with DBSTATUS other than '0' blocks the clear before a single table is emptied.
    if (!active.rows.isEmpty()) {
        *error = UsageStore::failure(QStringLiteral("Collected data cannot be cleared while a profile is collecting."));
        return false;
    }
    for (const QString &table : collectedTables) {
        // The table names come from the fixed list above, so they are placed into the statement
        // text directly.
        if (!store.exec(QStringLiteral("DELETE FROM %1").arg(table), {}, error))
            return false;
    }
    return true;
}

bool UsageCommands::callProgram(SqliteConnection &db, const HostCommand &command, HostMessage *error)
{
    const QStringList parms = command.values(QStringLiteral("PARM"));
    UsageStore store(db);
    const qint64 id = store.profileById(parms.value(0), error);
    if (id < 0)
        return false;
    const QString program = calledProgram(command);
    // A missing or non-numeric second PARM parses as 0, not -1.
    const qint64 row = parms.value(1).trimmed().toLongLong();
    if (program == QLatin1String("YKPRFSTR"))
        return store.start(id, error) && noteStartingSample(store, id, row, error);
    if (program == QLatin1String("YKPRFEND"))
        return endCollection(store, id, row, error);
    return startJobs(db, id, parms, error);
}

// A collection started by a schedule sample's start row (YKDTACOL's STARTID) is that
// sample's; any other start (row -1) is no sample's.
bool UsageCommands::noteStartingSample(UsageStore &store, qint64 profileId, qint64 row, HostMessage *error)
{
    return store.exec(QStringLiteral("UPDATE YKDTACOL SET STARTSTS = CASE WHEN STARTID = ?2 THEN 1 ELSE 0 END "
                                     "WHERE DBID = ?1"),
                      {profileId, row}, error);
}

// A sample's end row ends the collection its own start began, and nothing while
// another sample's period, or none, is in progress: removing a sample that waits for
// its day must not end the period that runs. Row -1, or a row of no sample, ends
// whatever collection the profile has.
bool UsageCommands::endCollection(UsageStore &store, qint64 profileId, qint64 row, HostMessage *error)
{
    ResultTable samples;
    ResultTable profile;
    // One row per sample of the profile that owns this end row or is marked started; the first
    // column is the comparison ENDID = row, 1 or 0.
    if (!store.select(QStringLiteral("SELECT ENDID = ?2, STARTSTS FROM YKDTACOL WHERE DBID = ?1 "
                                     "AND (ENDID = ?2 OR STARTSTS = 1)"),
                      {profileId, row}, &samples, error)
        || !store.select(QStringLiteral("SELECT DBSTATUS FROM YKDBPROF WHERE DBID = ?"), {profileId}, &profile, error))
        return false;
    bool named = false;
    bool namedStarted = false;
    bool otherStarted = false;
    // If several samples own the row, the last one read decides namedStarted.
    for (const QVariantList &sample : std::as_const(samples.rows)) {
        const bool started = sample.at(1).toLongLong() == 1;
        if (sample.at(0).toLongLong() != 0) {
            named = true;
            namedStarted = started;
        } else {
            otherStarted = otherStarted || started;
        }
    }
    const bool collecting = profile.rows.value(0).value(0).toString() != QLatin1String("0");
    // Example: the row is sample B's end, B never started, and sample A's period runs, so nothing
    // is ended. With no sample running and the profile collecting by hand, B's end row does end
    // it.
    if (named && !namedStarted && (otherStarted || !collecting))
        return true;
    return store.end(profileId, error)
           && store.exec(QStringLiteral("UPDATE YKDTACOL SET STARTSTS = 0 WHERE DBID = ?"), {profileId}, error);
}

// YKJOBPRF: the jobs an interactive-start profile follows, then its collection starts.
bool UsageCommands::startJobs(SqliteConnection &db, qint64 profileId, const QStringList &parms, HostMessage *error)
{
    bool ok = false;
    const int count = parms.value(2).trimmed().toInt(&ok);
    const QString jobs = parms.value(3);
    // The product is formed in qsizetype so a large count does not overflow int; a list longer
    // than count entries is accepted and its surplus ignored.
    if (!ok || count < 0 || jobs.size() < qsizetype(count) * jobEntryLength) {
        *error = UsageStore::failure(QStringLiteral("Job list of YKJOBPRF does not hold %1 jobs.").arg(parms.value(2)));
        return false;
    }
    UsageStore store(db);
    // The previous job list is replaced, not extended; a count of 0 leaves the profile following
    // no jobs.
    if (!store.exec(QStringLiteral("DELETE FROM YKPRFJOB WHERE DBID = ?"), {profileId}, error))
        return false;
    for (int i = 0; i < count; ++i) {
        // Entry 1 of a list is characters 26 to 51: name 26 to 35, user 36 to 45, number 46 to 51,
        // each trimmed of padding below.
        const QString entry = jobs.mid(i * jobEntryLength, jobEntryLength);
        if (!store.exec(QStringLiteral("INSERT INTO YKPRFJOB VALUES (?, ?, ?, ?)"),
                        {profileId, entry.left(10).trimmed(), entry.mid(10, 10).trimmed(), entry.mid(20, 6).trimmed()},
                        error))
            return false;
    }
    // The collection starts only after the whole list is written in this transaction.
    return store.start(profileId, error);
}

// Gives the free pages of the collection files back.
bool UsageCommands::reorganize(HostMessage *error)
{
    SqliteConnection db;
    SqlError failure;
    if (!db.open(m_storage.libraryPath(HostNames::dataLibrary), &failure) || !vacuum(db, &failure)) {
        *error = SqlMessages::fromSqlite(failure);
        return false;
    }
    return true;
}

// VACUUM numbers the rows of a table that has neither an INTEGER PRIMARY KEY nor an
// index afresh, and the host keeps who wrote some tables' rows by their numbers (a
// policy row's writer decides its proxy): such a table has an index while it runs.
bool UsageCommands::vacuum(SqliteConnection &db, SqlError *failure)
{
    ResultTable bare;
    // Lists each table that has no index, skipping SQLite's internal sqlite_ tables (the ! escapes
    // the LIKE wildcard _), with its first column by cid as the column to index.
    if (!db.run(QStringLiteral("SELECT T.name, (SELECT name FROM pragma_table_info(T.name) ORDER BY cid LIMIT 1) "
                               "FROM sqlite_master T WHERE T.type = 'table' AND T.name NOT LIKE 'sqlite!_%' ESCAPE '!' "
                               "AND NOT EXISTS (SELECT 1 FROM sqlite_master I WHERE I.type = 'index' AND "
                               "I.tbl_name = T.name)"),
                {}, &bare, failure))
        return false;
    QStringList held;
    bool ready = true;
    for (const QVariantList &row : std::as_const(bare.rows)) {
        const QString table = row.at(0).toString();
        // The table name is upper-cased before asking whether its row writers are kept.
        if (!m_keepsRowNumbers(table.toUpper()))
            continue;
        const QString index = SqlQuoting::identifier(QStringLiteral("HSVACUUM_") + table);
        if (!db.execute(QStringLiteral("CREATE INDEX %1 ON %2 (%3)")
                            .arg(index, SqlQuoting::identifier(table), SqlQuoting::identifier(row.at(1).toString())),
                        failure)) {
            // A failed CREATE INDEX stops the loop and skips VACUUM, but the indexes already
            // created are still dropped below.
            ready = false;
            break;
        }
        held << index;
    }
    const bool vacuumed = ready && db.execute(QStringLiteral("VACUUM"), failure);
    // Each index made here is dropped whether or not VACUUM ran; a failed drop is ignored.
    for (const QString &index : std::as_const(held))
        db.execute(QStringLiteral("DROP INDEX %1").arg(index));
    return vacuumed;
}
