/*
 * Runs the autonomic DBA action commands that the feature routes here. `handles` recognises them
 * by name, or for CALL by the called program, and `changedTable` names the data-library table each
 * one changes, so the caller can check Change authority before `run`. `run` dispatches on the
 * command name. CALL rewrites a settings table from the shipped rows. ADDOBJFLT and RMVOBJFLT
 * check and write one YKEXCLUDE row. The undo, batch and schedule commands open an
 * `AdviceExecutor` and hand it one id or a list of ids. Each path opens its own SQLite connection,
 * and every failure is reported through the `HostMessage`.
 */
#include "hostsim/autodbaexec/AutoDbaExecCommands.h"

#include "hostsim/autodba/AutoDbaTables.h"
#include "hostsim/autodbaexec/AdviceExecutor.h"
#include "hostsim/commands/HostCommand.h"
#include "hostsim/sql/SqlMessages.h"
#include "hostsim/sql/SqliteConnection.h"
#include "hostsim/storage/HostNames.h"
#include "hostsim/storage/HostStorage.h"

#include <QHash>
#include <QSet>

#include <functional>

namespace {

// Command names handled directly; CALL is handled separately, by the program it calls.
const QSet<QString> commandNames = {QStringLiteral("UNDO"),      QStringLiteral("UNDOBCH"),   QStringLiteral("UNDOSCD"),
                                    QStringLiteral("ACTIONBCH"), QStringLiteral("ACTIONSCD"), QStringLiteral("ADDOBJFLT"),
                                    QStringLiteral("RMVOBJFLT")};
// Programs reachable only through CALL: YKDFTCFG resets YKCONFIG, YKDFTFLT resets YKEXCLUDE.
const QSet<QString> programs = {QStringLiteral("YKDFTCFG"), QStringLiteral("YKDFTFLT")};
// Maps the keywords to the one-letter codes stored in YKEXCLUDE's STAGE and FILTER columns.
const QHash<QString, QString> stages = {{QStringLiteral("*DISCOVERY"), QStringLiteral("D")},
                                        {QStringLiteral("*ACTION"), QStringLiteral("A")}};
const QHash<QString, QString> filters = {{QStringLiteral("*INCLUDE"), QStringLiteral("I")},
                                         {QStringLiteral("*EXCLUDE"), QStringLiteral("E")}};

HostMessage invalidValue(const QString &value, const QString &keyword)
{
    return {QStringLiteral("CPD0084"), QStringLiteral("Value '%1' for parameter %2 not valid.").arg(value, keyword)};
}

// PGM wins over the first positional value, and the library qualifier is dropped, so CALL
// LIB/YKDFTCFG matches as YKDFTCFG.
QString calledProgram(const HostCommand &command)
{
    const QString program = command.hasKeyword(QStringLiteral("PGM")) ? command.value(QStringLiteral("PGM"))
                                                                       : command.positional().value(0);
    return HostCommand::qualifiedName(program).second;
}

// A name, a generic name or one of the special values.
bool validFilterName(const QString &name)
{
    // A special value such as "*ALL" is checked as "ALL", and a generic name such as "ABC*" is
    // checked as "ABC".
    if (name.startsWith(u'*'))
        return HostNames::isValidName(name.mid(1));
    return HostNames::isValidName(name.endsWith(u'*') ? name.chopped(1) : name);
}

bool number(const HostCommand &command, const QString &keyword, qint64 *value, HostMessage *error)
{
    // On text that isn't a number, `toLongLong` leaves 0 in `*value` and the error names the
    // offending text.
    bool ok = false;
    *value = command.argument(keyword, 0).toLongLong(&ok);
    if (!ok)
        *error = invalidValue(command.argument(keyword, 0), keyword);
    return ok;
}

// Runs `action` on each id; the last failure is the command's.
bool forEach(const QList<qint64> &ids, const std::function<bool(qint64, HostMessage *)> &action, HostMessage *error)
{
    // The action is called before `&& all`, so every id runs even after a failure, and each
    // failure overwrites `error`. For ids 3, 5 and 7 where 5 and 7 fail, the result is false with
    // 7's message. An empty list gives true.
    bool all = true;
    for (qint64 id : ids)
        all = action(id, error) && all;
    return all;
}

} // namespace

AutoDbaExecCommands::AutoDbaExecCommands(const HostStorage &storage, const QString &user, const QString &job)
    : m_storage(storage)
    , m_user(user)
    , m_job(job)
{
}

bool AutoDbaExecCommands::handles(const HostCommand &command)
{
    if (command.name() == QLatin1String("CALL"))
        return programs.contains(calledProgram(command));
    return commandNames.contains(command.name());
}

// The caller checks Change authority on this table before `run`: CALL YKDFTFLT maps to YKEXCLUDE,
// and every advice command maps to YKADVICE.
QString AutoDbaExecCommands::changedTable(const HostCommand &command)
{
    const QString name = command.name();
    if (name == QLatin1String("CALL"))
        return calledProgram(command) == QLatin1String("YKDFTCFG") ? QStringLiteral("YKCONFIG")
                                                                    : QStringLiteral("YKEXCLUDE");
    if (name == QLatin1String("ADDOBJFLT") || name == QLatin1String("RMVOBJFLT"))
        return QStringLiteral("YKEXCLUDE");
    return QStringLiteral("YKADVICE");
}

bool AutoDbaExecCommands::run(const HostCommand &command, HostMessage *error)
{
    const QString name = command.name();
    if (name == QLatin1String("CALL"))
        return calledProgram(command) == QLatin1String("YKDFTCFG")
                   ? reset(QStringLiteral("YKCONFIG"), AutoDbaTables::shippedConfiguration(), error)
                   : reset(QStringLiteral("YKEXCLUDE"), AutoDbaTables::shippedFilters(), error);
    if (name == QLatin1String("ADDOBJFLT") || name == QLatin1String("RMVOBJFLT"))
        return filter(command, name == QLatin1String("ADDOBJFLT"), error);
    if (name == QLatin1String("UNDOSCD") || name == QLatin1String("ACTIONSCD"))
        return forSchedule(command, name == QLatin1String("ACTIONSCD"), error);
    if (name == QLatin1String("UNDO"))
        return undo(command, error);
    // Only ACTIONBCH and UNDOBCH reach here. ADVID is parsed before the database is opened, so a
    // bad id fails without a connection.
    AdviceExecutor executor(m_storage, m_user, m_job);
    qint64 id = 0;
    if (!number(command, QStringLiteral("ADVID"), &id, error) || !executor.open(error))
        return false;
    return name == QLatin1String("ACTIONBCH") ? executor.execute(id, AdviceExecutor::Request::Batch, error)
                                              : executor.undo(id, AdviceExecutor::Request::Batch, error);
}

bool AutoDbaExecCommands::undo(const HostCommand &command, HostMessage *error)
{
    AdviceExecutor executor(m_storage, m_user, m_job);
    if (!executor.open(error))
        return false;
    const auto undoOne = [&executor](qint64 id, HostMessage *failure) {
        return executor.undo(id, AdviceExecutor::Request::Now, failure);
    };
    // *ALL undoes, one by one, every advice in ACTDONE state Y, I, S or B; each is tried even if
    // an earlier one fails.
    if (command.argument(QStringLiteral("ACTIONKEY"), 0) == QLatin1String("*ALL"))
        return forEach(executor.adviceWhere(QStringLiteral("ACTDONE IN ('Y', 'I', 'S', 'B')"), {}), undoOne, error);
    qint64 id = 0;
    return number(command, QStringLiteral("ACTIONKEY"), &id, error) && executor.undo(id, AdviceExecutor::Request::Now, error);
}

bool AutoDbaExecCommands::forSchedule(const HostCommand &command, bool execute, HostMessage *error)
{
    AdviceExecutor executor(m_storage, m_user, m_job);
    qint64 scheduleId = 0;
    if (!number(command, QStringLiteral("SCDID"), &scheduleId, error) || !executor.open(error))
        return false;
    // ACTIONSCD takes scheduled advice (S), and UNDOSCD takes the undo states 1 to 4 that a
    // schedule may act on. The state list is fixed text; only the schedule id is bound.
    const QString states = execute ? QStringLiteral("('S')") : QStringLiteral("('1', '2', '3', '4')");
    const QList<qint64> ids = executor.adviceWhere(QStringLiteral("SCDID = ? AND ACTDONE IN ") + states, {scheduleId});
    return forEach(ids,
                   [&executor, execute](qint64 id, HostMessage *failure) {
                       return execute ? executor.execute(id, AdviceExecutor::Request::Schedule, failure)
                                      : executor.undo(id, AdviceExecutor::Request::Schedule, failure);
                   },
                   error);
}

bool AutoDbaExecCommands::filter(const HostCommand &command, bool add, HostMessage *error)
{
    const QString code = command.value(QStringLiteral("ACTIONTYPE"));
    const auto [library, object] = HostCommand::qualifiedName(command.value(QStringLiteral("OBJFILTER")));
    const QString stage = command.value(QStringLiteral("STAGE"));
    const QString action = command.value(QStringLiteral("FILTER"));
    // ACTIONTYPE must be "*" followed by a valid name.
    if (!code.startsWith(u'*') || !HostNames::isValidName(code.mid(1))) {
        *error = invalidValue(code, QStringLiteral("ACTIONTYPE"));
        return false;
    }
    if (!validFilterName(library) || !validFilterName(object)) {
        *error = invalidValue(command.value(QStringLiteral("OBJFILTER")), QStringLiteral("OBJFILTER"));
        return false;
    }
    // If the stage is valid, the fault lies in FILTER, so the message names FILTER; otherwise
    // STAGE is reported.
    if (!stages.contains(stage) || !filters.contains(action)) {
        *error = invalidValue(stages.contains(stage) ? action : stage,
                              stages.contains(stage) ? QStringLiteral("FILTER") : QStringLiteral("STAGE"));
        return false;
    }
    // The key's order matches both the five WHERE placeholders and YKEXCLUDE's column order, which
    // the positional INSERT relies on.
    const QVariantList key = {code, library, object, stages.value(stage), filters.value(action)};
    const QString where = QStringLiteral(" FROM YKEXCLUDE WHERE ACTIONTYPE = ? AND LIBRARY = ? AND OBJECT = ? AND "
                                         "STAGE = ? AND FILTER = ?");
    SqliteConnection db;
    SqlError failure;
    ResultTable found;
    if (!db.open(m_storage.libraryPath(HostNames::dataLibrary), &failure)
        || !db.run(QStringLiteral("SELECT COUNT(*)") + where, key, &found, &failure)) {
        *error = SqlMessages::fromSqlite(failure);
        return false;
    }
    // COUNT(*) always yields exactly one row, so `first().first()` is present.
    const bool exists = found.rows.first().first().toInt() > 0;
    // Adding a filter that exists, or removing one that doesn't, fails with CPF9898. For example,
    // exists and add both true gives "already exists".
    if (exists == add) {
        *error = {QStringLiteral("CPF9898"), QStringLiteral("Filter %1 %2/%3 %4 %5 %6.")
                                                 .arg(code, library, object, stage, action,
                                                      add ? QStringLiteral("already exists") : QStringLiteral("not found"))};
        return false;
    }
    if (db.run(add ? QStringLiteral("INSERT INTO YKEXCLUDE VALUES (?, ?, ?, ?, ?)") : QStringLiteral("DELETE") + where, key,
               &found, &failure))
        return true;
    *error = SqlMessages::fromSqlite(failure);
    return false;
}

bool AutoDbaExecCommands::reset(const QString &table, const QString &rows, HostMessage *error)
{
    SqliteConnection db;
    SqlError failure;
    // `rows` is SQL text placed between the DELETE and the COMMIT, so it must be empty or
    // statements that each end in ';'. BEGIN IMMEDIATE takes the write lock first, so the delete
    // and the reinsert commit together.
    if (db.open(m_storage.libraryPath(HostNames::dataLibrary), &failure)
        && db.execute(QStringLiteral("BEGIN IMMEDIATE; DELETE FROM ") + table + u';' + rows + QStringLiteral("COMMIT;"),
                      &failure))
        return true;
    *error = SqlMessages::fromSqlite(failure);
    return false;
}
