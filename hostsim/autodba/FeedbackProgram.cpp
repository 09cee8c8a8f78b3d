/*
 * Implements the YKFEEDBACK program on the caller's own session connection. run looks the advice
 * up by ADVID and by the category that OPTION selects, then hands its library and either its
 * object or its created index name to one of two helpers. The helpers gather figures from
 * HSIDXATR, the catalogue cross-reference, YKCONFIG and the statement repository tables, and set
 * them as named outputs of the call. Every query goes through rows, so a failed read looks like an
 * empty result and the outputs fall back to defaults.
 */
#include "hostsim/autodba/FeedbackProgram.h"

#include "hostsim/autodba/AutoDbaDiscovery.h"
#include "hostsim/server/HostSession.h"
#include "hostsim/server/ProgramCall.h"
#include "hostsim/sql/SqliteConnection.h"

#include <QDate>

namespace {

// Runs one statement and returns its rows, discarding any SQL error. Failure and an empty result
// both give an empty list, which callers must treat as "unknown".
QList<QVariantList> rows(SqliteConnection &db, const QString &sql, const QVariantList &bindings)
{
    ResultTable result;
    SqlError ignored;
    db.run(sql, bindings, &result, &ignored);
    return result.rows;
}

// A missing HSIDXATR row means the defaults, so MAINT is '*IMMED'. The existence check looks only
// at the catalogue cross-reference QADBXREF.
void unusedIndex(ProgramCall &call, SqliteConnection &db, const QString &library, const QString &index)
{
    const QList<QVariantList> attributes = rows(
        db, QStringLiteral("SELECT MAINT, DLYPCT FROM QSYS.HSIDXATR WHERE LIBRARY = ? AND IDXNAME = ?"), {library, index});
    const QString maint = attributes.isEmpty() ? QStringLiteral("*IMMED") : attributes.first().at(0).toString().trimmed();
    const bool exists = !rows(db, QStringLiteral("SELECT 1 FROM QSYS.QADBXREF WHERE DBXLIB = ? AND DBXFIL = ?"),
                              {library, index})
                             .isEmpty();
    const QList<QVariantList> threshold = rows(db, QStringLiteral("SELECT CVALUE FROM YKCONFIG WHERE CPROPERTY = 300"), {});
    const int unused = AutoDbaDiscovery::unusedDays(db, library, index, QDate::currentDate());
    call.setOutput(QStringLiteral("MAINT"), maint);
    // unusedDays gives -1 when a recorded statement used the index, and the output clamps that to
    // 0.
    call.setOutput(QStringLiteral("UNUSED"), qint64(std::max(0, unused)));
    // A missing setting 300 gives 40. A non-numeric CVALUE gives 0, because toLongLong returns 0
    // on failure.
    call.setOutput(QStringLiteral("THRESHOLD"), threshold.isEmpty() ? 40 : threshold.first().first().toString().trimmed().toLongLong());
    call.setOutput(QStringLiteral("VALID"), exists ? QStringLiteral("Y") : QStringLiteral("N"));
    // Only delayed maintenance with an attribute row reports DLYPCT. For example '*DLY' with
    // DLYPCT 12 gives 12, while '*IMMED' or no row gives 0.
    call.setOutput(QStringLiteral("PERCENT"),
                   maint == QLatin1String("*DLY") && !attributes.isEmpty() ? attributes.first().at(1).toLongLong() : 0);
}

// Dates are the first ten characters of the stored timestamps, read as yyyy-MM-dd. With no
// QADBXREF row the creation date is today, giving 0 days. An unparsable date or one in the future
// also gives 0.
void createdIndex(ProgramCall &call, SqliteConnection &db, const QString &library, const QString &index)
{
    const QDate today = QDate::currentDate();
    const QList<QVariantList> created = rows(
        db, QStringLiteral("SELECT DBXATS FROM QSYS.QADBXREF WHERE DBXLIB = ? AND DBXFIL = ?"), {library, index});
    const QDate since = created.isEmpty() ? today
                                          : QDate::fromString(created.first().first().toString().left(10),
                                                              QStringLiteral("yyyy-MM-dd"));
    const qint64 daysSinceCreation = since.isValid() ? std::max<qint64>(0, since.daysTo(today)) : 0;
    // Runs of statements over the index's file while the index was known to be used.
    const QList<QVariantList> uses = rows(
        db, QStringLiteral("SELECT COUNT(*), COUNT(DISTINCT substr(D.STMTSTIM, 1, 10)), MAX(D.STMTSTIM) "
                           "FROM YKRSDETAIL D JOIN YKRFIMPL F ON F.STMTRUNID = D.STMTRUNID "
                           "JOIN YKRFILE R ON R.FID = F.FID JOIN YKRLIB L ON L.LIBID = R.FLIBID "
                           "JOIN QSYS.QADBFDEP P ON P.DBFFIL = R.FNAME AND P.DBFLIB = L.LIBNAME "
                           "WHERE P.DBFLDP = ? AND P.DBFFDP = ? AND EXISTS (SELECT 1 FROM YKRIDX I JOIN YKRLIB IL "
                           "ON IL.LIBID = I.IDXLIBID WHERE I.IDXNAME = ? AND IL.LIBNAME = ?)"),
        {library, index, index, library});
    // Counts YKRSDETAIL rows, which are statement runs, whose implementation touched a file the
    // index depends on through QADBFDEP. The EXISTS asks only whether the repository lists this
    // index in this library at all, and it is not tied to each run. DAYSUSED counts distinct run
    // dates.
    const qint64 count = uses.isEmpty() ? 0 : uses.first().at(0).toLongLong();
    const QDate lastUse = count > 0 ? QDate::fromString(uses.first().at(2).toString().left(10), QStringLiteral("yyyy-MM-dd"))
                                    : QDate();
    // With no use, days since use falls back to days since creation. An index created 30 days ago
    // and last used 5 days ago gives DAYSSINCEUSE 5 and DAYSSINCECREATION 30.
    call.setOutput(QStringLiteral("DAYSSINCEUSE"),
                   lastUse.isValid() ? std::max<qint64>(0, lastUse.daysTo(today)) : daysSinceCreation);
    call.setOutput(QStringLiteral("QRYUSECOUNT"), count);
    // Always 0, because no statistics use is recorded.
    call.setOutput(QStringLiteral("QRYSTATCOUNT"), qint64(0));
    call.setOutput(QStringLiteral("DAYSUSED"), count > 0 ? uses.first().at(1).toLongLong() : 0);
    call.setOutput(QStringLiteral("DAYSSINCECREATION"), daysSinceCreation);
}

} // namespace

// OPTION 1 looks for *UNUSEDIDX advice, and any other value looks for *CRTINDEX. The left join
// gives non-create advice a blank IDXNAME. An option other than 1 or 2, or no matching row, sends
// CPF9898 and sets no outputs. For option 2 the index name stays blank until
// AdviceExecutor::createIndex records it. Before then the QADBXREF lookup finds nothing, so
// DAYSSINCECREATION is 0.
void FeedbackProgram::run(ProgramCall &call, HostSession &session)
{
    SqliteConnection &db = session.sql().connection();
    const qint64 option = call.number(QStringLiteral("OPTION"));
    const qint64 advid = call.number(QStringLiteral("ADVID"));
    const QString msgcat = option == 1 ? QStringLiteral("*UNUSEDIDX") : QStringLiteral("*CRTINDEX");
    const QList<QVariantList> advice = rows(
        db, QStringLiteral("SELECT A.LIBRARY, A.OBJECT, COALESCE(C.IDXNAME, ' ') FROM YKADVICE A "
                           "LEFT JOIN YKADVCRT C ON C.ADVID = A.ADVID WHERE A.ADVID = ? AND A.MSGCAT = ?"),
        {advid, msgcat});
    if ((option != 1 && option != 2) || advice.isEmpty()) {
        call.sendServerMessage(QStringLiteral("CPF9898"),
                               QStringLiteral("Advice %1 of category %2 not found.").arg(advid).arg(msgcat));
        return;
    }
    const QString library = advice.first().at(0).toString().trimmed();
    if (option == 1)
        unusedIndex(call, db, library, advice.first().at(1).toString().trimmed());
    else
        createdIndex(call, db, library, advice.first().at(2).toString().trimmed());
}
