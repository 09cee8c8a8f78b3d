/*
 * Serves CALL YKADVIX. It checks six parameters, opens the data library as the repository and
 * optionally confirms a database profile. It then reads the collected workload and feeds each
 * statement to an index advisor planning on a confined connection in the job's library order.
 * Index names this session was already given are reserved, proposals outside the requested library
 * and file or lacking an index name are dropped, and the rest are written in one transaction,
 * skipping those already recorded.
 */
#include "hostsim/advisor/AdviseCommand.h"

#include "hostsim/advisor/CollectedWorkload.h"
#include "hostsim/commands/HostCommand.h"
#include "hostsim/jobs/Job.h"
#include "hostsim/sql/SqlRunner.h"
#include "hostsim/sql/SqliteConnection.h"
#include "hostsim/storage/HostNames.h"
#include "hostsim/storage/HostStorage.h"

#include <QRegularExpression>

namespace {

const QString program = QStringLiteral("YKADVIX");
const QString allObjects = QStringLiteral("*ALL");
// The id that stands for all collected data, and the one a failed id fetch gives.
constexpr quint32 NoId = 0xFFFFFFFF;

// The thresholds the options dialog starts with, while YKADVIXTHR holds no row.
constexpr qint64 DefaultMinBuilds = 2;
constexpr int DefaultMinStatements = 0;
constexpr double DefaultMinSeconds = 60;

HostMessage failure(const QString &text)
{
    return {QStringLiteral("CPF9898"), text};
}

// The parameter values, each hexadecimal constant X'...' as its digits with a leading X.
QStringList parameters(const HostCommand &command)
{
    // Example: values "*ALL", "X", "0000002a" become "*ALL", "X0000002A"; a trailing lone X stays
    // as it is.
    const QStringList values = command.values(QStringLiteral("PARM"));
    QStringList parms;
    for (int i = 0; i < values.size(); ++i) {
        if (values.at(i) == QLatin1String("X") && i + 1 < values.size())
            parms << u'X' + values.at(++i).toUpper();
        else
            parms << values.at(i);
    }
    return parms;
}

// A 4-byte id written X'hhhhhhhh'.
bool hexId(const QString &parm, quint32 *id)
{
    // Compiled once. It needs exactly eight upper-case hex digits after X, so "X0000002A" gives
    // 42; parameters upper-cases the digits beforehand.
    static const QRegularExpression form(QStringLiteral("^X[0-9A-F]{8}$"));
    if (!form.match(parm).hasMatch())
        return false;
    *id = parm.mid(1).toUInt(nullptr, 16);
    return true;
}

bool nameOrAll(const QString &name)
{
    return name == allObjects || HostNames::isValidName(name);
}

QString calledProgram(const HostCommand &command)
{
    const QString called = command.hasKeyword(QStringLiteral("PGM")) ? command.value(QStringLiteral("PGM"))
                                                                    : command.positional().value(0);
    return HostCommand::qualifiedName(called).second;
}

bool inScope(const IndexProposal &proposal, const QString &library, const QString &file)
{
    return (library == allObjects || proposal.library == library) && (file == allObjects || proposal.file == file);
}

} // namespace

// Keeps references only, so the storage, runner and counts must outlive the command.
AdviseCommand::AdviseCommand(const HostStorage &storage, SqlRunner &sql, TableCounts &counts)
    : m_storage(storage)
    , m_sql(sql)
    , m_counts(counts)
{
}

// The PGM keyword or else the first positional value names the program; the library qualifier is
// dropped, so PGM(YKPGM/YKADVIX) matches.
bool AdviseCommand::handles(const HostCommand &command)
{
    return command.name() == QLatin1String("CALL") && calledProgram(command) == program;
}

bool AdviseCommand::parse(const HostCommand &command, Request *request, HostMessage *error)
{
    const QStringList parms = parameters(command);
    quint32 profile = 0;
    quint32 session = 0;
    // Positions 0 and 1 are library and file (or *ALL), 4 and 5 the profile and session ids;
    // positions 2 and 3 are not checked.
    if (parms.size() != 6 || !nameOrAll(parms.at(0)) || !nameOrAll(parms.at(1)) || !hexId(parms.at(4), &profile)
        || !hexId(parms.at(5), &session)) {
        *error = failure(QStringLiteral("Parameters for program %1 not valid.").arg(program));
        return false;
    }
    if (session == NoId) {
        *error = failure(QStringLiteral("Analysis session id not valid."));
        return false;
    }
    request->library = parms.at(0);
    request->file = parms.at(1);
    // All ones for the profile means every profile's data, recorded as -1. The session is read as
    // signed 32 bits, so X'80000000' becomes -2147483648.
    request->profile = profile == NoId ? -1 : qint64(profile);
    request->session = qint64(qint32(session));
    return true;
}

bool AdviseCommand::run(const HostCommand &command, HostMessage *error)
{
    Request request;
    if (!parse(command, &request, error))
        return false;
    SqliteConnection repository;
    SqlError opened;
    if (!repository.open(m_storage.libraryPath(HostNames::dataLibrary), &opened)) {
        *error = failure(opened.text);
        return false;
    }
    if (request.profile >= 0 && !checkProfile(repository, request.profile, error))
        return false;
    QList<WorkloadStatement> workload;
    QString readError;
    if (!CollectedWorkload::read(repository, request.profile, &workload, &readError)) {
        *error = failure(readError);
        return false;
    }
    SqliteConnection planner;
    if (!openPlanner(planner, error))
        return false;
    IndexAdvisor advisor(planner, libraryOrder(), &m_counts);
    for (const WorkloadStatement &statement : workload)
        advisor.add(statement);
    ResultTable given;
    SqlError ignored;
    // A failure here is ignored and reserves nothing; each row is held as "LIB/NAME".
    repository.run(QStringLiteral("SELECT ADVCRTLIB || '/' || ADVCRTNAME FROM YKADVIX WHERE ADVANID = ?"),
                   {request.session}, &given, &ignored);
    QSet<QString> reserved;
    for (const QVariantList &row : given.rows)
        reserved.insert(row.value(0).toString());
    QList<IndexProposal> proposals;
    for (const IndexProposal &proposal : advisor.proposals(thresholds(repository), reserved)) {
        if (inScope(proposal, request.library, request.file) && !proposal.indexName.isEmpty())
            proposals << proposal;
    }
    return write(repository, request, proposals, error);
}

// The program plans over every library whoever asks, so that the advice does not
// depend on the caller's rights; the collected statements are users' text, so the
// planner is confined as a session is (SQLite carries some statements out while
// compiling them).
bool AdviseCommand::openPlanner(SqliteConnection &planner, HostMessage *error) const
{
    SqlError failed;
    if (!m_storage.openSession(&planner, QString(), &failed, HostStorage::Access::Confined)) {
        *error = failure(failed.text);
        return false;
    }
    return true;
}

bool AdviseCommand::checkProfile(SqliteConnection &repository, qint64 profile, HostMessage *error)
{
    ResultTable found;
    SqlError failed;
    if (!repository.run(QStringLiteral("SELECT 1 FROM YKDBPROF WHERE DBID = ?"), {profile}, &found, &failed)
        || found.rows.isEmpty()) {
        *error = failure(QStringLiteral("Database profile %1 not found.").arg(profile));
        return false;
    }
    return true;
}

// A negative threshold sets no limit.
AdvisorThresholds AdviseCommand::thresholds(SqliteConnection &repository)
{
    ResultTable table;
    SqlError ignored;
    // Only the first row is read. A failed query gives the defaults, as an empty table does, and
    // negative stored values are raised to 0, so an ADVMINBLD of -5 becomes 0.
    repository.run(QStringLiteral("SELECT ADVMINBLD, ADVMINREC, ADVMINELAP FROM YKADVIXTHR"), {}, &table, &ignored, 1);
    if (table.rows.isEmpty())
        return {DefaultMinSeconds, DefaultMinBuilds, DefaultMinStatements};
    const QVariantList &row = table.rows.first();
    return {std::max(0.0, row.value(2).toDouble()), std::max<qint64>(0, row.value(0).toLongLong()),
            std::max(0, row.value(1).toInt())};
}

// The job's library list first, then every other library, as the job finds files.
QStringList AdviseCommand::libraryOrder() const
{
    // Example: library list QGPL, APP and libraries APP, SALES, QGPL give QGPL, APP, SALES.
    QStringList order = m_sql.job().attributes().libraryList;
    for (const QString &library : m_sql.libraries()) {
        if (!order.contains(library))
            order << library;
    }
    return order;
}

// The same index advised twice in one session (from overlapping files) is written once.
bool AdviseCommand::write(SqliteConnection &repository, const Request &request, const QList<IndexProposal> &proposals,
                          HostMessage *error)
{
    SqlError failed;
    // BEGIN IMMEDIATE takes the write lock before any checks, so the duplicate test and the
    // inserts see the same rows.
    bool ok = repository.execute(QStringLiteral("BEGIN IMMEDIATE"), &failed);
    for (const IndexProposal &proposal : proposals) {
        ResultTable table;
        // Once ok is false, the remaining proposals are skipped without touching the database; a
        // match on session, library, file and key list counts as already written.
        ok = ok
             && repository.run(QStringLiteral("SELECT 1 FROM YKADVIX WHERE ADVANID = ? AND ADVLIB = ? AND ADVPF = ? "
                                              "AND ADVKEYS = ?"),
                               {request.session, proposal.library, proposal.file, proposal.keyList()}, &table, &failed);
        if (!ok || !table.rows.isEmpty())
            continue;
        // The index is created in the file's own library, with the saving and build seconds
        // rounded to three decimals.
        ok = repository.run(QStringLiteral("INSERT INTO YKADVIX (ADVANID, ADVLIB, ADVPF, ADVCRTLIB, ADVCRTNAME, ADVTYPE, "
                                           "ADVKEYS, ADVDIST, ADVTIME, ADVBTIME, ADVCOUNT, ADVSTMTS, ADVCRTIX) "
                                           "VALUES (?, ?, ?, ?, ?, ?, ?, ?, round(?, 3), round(?, 3), ?, ?, ?)"),
                            {request.session, proposal.library, proposal.file, proposal.library, proposal.indexName,
                             proposal.type, proposal.keyList(), proposal.distinct, proposal.saving,
                             proposal.buildSeconds, proposal.builds, proposal.statements, proposal.createStatement()},
                            &table, &failed);
    }
    if (ok && repository.execute(QStringLiteral("COMMIT"), &failed))
        return true;
    // Reached after any failure, including a failed BEGIN; nothing from this call stays written.
    repository.execute(QStringLiteral("ROLLBACK"));
    *error = failure(failed.text);
    return false;
}
