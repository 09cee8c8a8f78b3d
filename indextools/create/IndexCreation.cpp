/*
 * Carries out the create-index work on the settings' connection, one step after another.
 * ProcessIndex can first write the user's script into a source member, through GenSource.
 * GenSource checks or creates the library, file and member, locks the member, and inserts the
 * lines through a QTEMP alias. At the script server level, a second script goes into a generated
 * member of YKIDXSRC in the data library. The build is then registered, and either run at once or
 * stored together with its scheduler entry. Each step reports failure through fail(), so the first
 * step that returns false ends the chain.
 */
#include "indextools/create/IndexCreation.h"

#include "hostaccess/HostQuery.h"
#include "hostaccess/SqlText.h"
#include "hostaccess/TBsResults.h"
#include "hostaccess/TGenId.h"
#include "hostaccess/UnitOfWork.h"
#include "indextools/create/IndexScript.h"

namespace {

// The script inserts and the MAX(SRCSEQ) read reach the member through this alias, naming it by
// its bare name IDXSQL.
const QString alias = QStringLiteral("QTEMP/IDXSQL");
// The source file in the data library that receives the script which RUNSQLSTM runs at the script
// level.
const QString generatedFile = QStringLiteral("YKIDXSRC");
// Shared by RegisterIndex and registration, so that both report a failure under the same step
// text.
const QString registrationStep = QStringLiteral("Saving index history information");

QString fileOf(const QString &library, const QString &file)
{
    return library + u'/' + file;
}

// Each run replaces the first member of QTEMP/MBRLIST, so the select in ensureMember sees only
// this file's members.
QString memberList(const QString &library, const QString &file)
{
    return QStringLiteral("DSPFD FILE(%1) TYPE(*MBRLIST) OUTPUT(*OUTFILE) FILEATR(*PF) OUTFILE(QTEMP/MBRLIST) "
                          "OUTMBR(*FIRST *REPLACE)")
        .arg(fileOf(library, file));
}

// The file is made with no members; ensureMember adds the one the script needs.
QString createSourceFile(const QString &library, const QString &file)
{
    return QStringLiteral("CRTSRCPF FILE(%1) RCDLEN(92) MBR(*NONE) TEXT(*BLANK)").arg(fileOf(library, file));
}

// ALCOBJ and DLCOBJ share this object list, so the lock taken in openAlias is exactly the one
// releaseMember frees.
QString lockObject(const QString &library, const QString &file, const QString &member)
{
    return QStringLiteral("OBJ((%1 *FILE *SHRRD %2))").arg(fileOf(library, file), member);
}

// A sub-item the row lacks comes back as an empty string.
QString trimmed(const IdxListRow &row, IndexScript::SubItem item)
{
    return row.subItems.value(item).trimmed();
}

} // namespace

IndexCreation::IndexCreation(Settings settings)
    : m_settings(std::move(settings))
{
}

// The callback is optional; without one, the steps run with no status shown.
void IndexCreation::setStatus(const QString &text)
{
    if (status)
        status(text);
}

// Always returns false, so callers can write "ok || fail(...)". For example, the step "Verifying
// source member." with the reason " locked " gives: Index creation stopped at "Verifying source
// member.":  locked. A blank reason ends the text with a period instead.
bool IndexCreation::fail(const QString &step, const QString &reason)
{
    m_failure = QStringLiteral("Index creation stopped at \"%1\"").arg(step);
    if (!reason.trimmed().isEmpty())
        m_failure += QStringLiteral(":  ") + reason.trimmed();
    else
        m_failure += u'.';
    return false;
}

// With noCommit, each statement is committed as it runs; otherwise the statements are committed
// after the whole queue.
bool IndexCreation::runSql(const QString &step, const QStringList &statements, bool noCommit)
{
    const HostQuery::Outcome outcome = HostQuery::executeQuietly(
        m_settings.connection, statements, noCommit ? HostQuery::Commit::Each : HostQuery::Commit::AfterQueue);
    return outcome.ok || fail(step, outcome.message);
}

bool IndexCreation::runCommands(const QString &step, const QStringList &commands)
{
    const HostQuery::Outcome outcome = HostQuery::commandQuietly(m_settings.connection, commands);
    return outcome.ok || fail(step, outcome.message);
}

// Appends one list per result row, holding the named columns in the order given. A column that the
// result lacks gives an empty string, so every list has one entry per requested column.
bool IndexCreation::select(const QString &step, const QString &sql, QList<QStringList> *rows,
                           const QStringList &columns)
{
    const std::unique_ptr<TBsResults> found = HostQuery::select(m_settings.connection, sql);
    const TBsResults &results = *found;
    if (results.callFailed())
        return fail(step, QStringLiteral("The host could not read its files."));
    for (int row = 0; row < results.rowCount(); ++row) {
        QStringList values;
        for (const QString &column : columns) {
            const TBsColumn *found = results.FindColumn(column);
            values << (found ? results.value(*found, row) : QString());
        }
        *rows << values;
    }
    return true;
}

// A negative identifier counts as failure, although it is still written to *id.
bool IndexCreation::newId(const QString &step, int *id)
{
    TGenId generator(m_settings.connection);
    *id = generator.GetId();
    return *id >= 0 || fail(step, QStringLiteral("No identifier could be obtained from the host."));
}

// A member of *GEN is named from a new identifier, so identifier 42 gives I42; the library and
// file are not checked for it. Either way, the member is then made ready, locked and opened, and
// firstSequence receives the next free sequence number.
bool IndexCreation::PrepSourceFile(const QString &library, const QString &file, int &firstSequence, bool append,
                                   QString &member)
{
    if (member == QLatin1String("*GEN")) {
        int id = -1;
        if (!newId(QStringLiteral("Preparing script for index creation."), &id))
            return false;
        member = QStringLiteral("I") + QString::number(id);
    } else {
        setStatus(QStringLiteral("Verifying source file exists."));
        if (!ensureLibrary(library, file) || !ensureSourceFile(library, file))
            return false;
    }
    return ensureMember(library, file, member, append) && openAlias(library, file, member, firstSequence);
}

// A library is looked up among the host's libraries, so that a library without
// files is not taken for a missing one.
bool IndexCreation::ensureLibrary(const QString &library, const QString &file)
{
    const QString step = QStringLiteral("Verifying source file exists.");
    if (HostQuery::commandQuietly(m_settings.connection,
                                  {QStringLiteral("CHKOBJ OBJ(QSYS/%1) OBJTYPE(*LIB)").arg(library)})
            .ok)
        return true;
    // Answering No, or having no confirm callback, returns false without a message, so failure()
    // stays as ProcessIndex cleared it.
    if (!confirm || !confirm(QStringLiteral("Library ") + library + QStringLiteral(" does not exist.")
                             + QStringLiteral("  Would you like to create it?")))
        return false;
    // A new library cannot already hold the file, so the source file is created along with it.
    return runCommands(step, {QStringLiteral("CRTLIB %1 TYPE(*PROD) TEXT(*BLANK)").arg(library),
                              createSourceFile(library, file)});
}

bool IndexCreation::ensureSourceFile(const QString &library, const QString &file)
{
    const QString step = QStringLiteral("Verifying source file exists.");
    QList<QStringList> rows;
    if (!select(step,
                QStringLiteral("SELECT DISTINCT DBXLIB,DBXFIL, DBXTYP FROM QSYS/QADBXREF WHERE DBXLIB = %1 AND DBXFIL = %2")
                    .arg(SqlText::quoted(library), SqlText::quoted(file)),
                &rows, {QStringLiteral("DBXTYP")}))
        return false;
    // Only the first row's DBXTYP is read, and "S" marks a source file. Any other type sets
    // m_failure directly, without the step prefix that fail() adds.
    if (!rows.isEmpty()) {
        if (rows.first().first() == QLatin1String("S"))
            return true;
        m_failure = QStringLiteral("File ") + file + QStringLiteral(" is not a source file.");
        return false;
    }
    if (!confirm || !confirm(QStringLiteral("File ") + fileOf(library, file) + QStringLiteral(" does not exist.")
                             + QStringLiteral("  Would you like to create it?")))
        return false;
    return runCommands(step, {createSourceFile(library, file)});
}

bool IndexCreation::ensureMember(const QString &library, const QString &file, const QString &member, bool append)
{
    const QString step = QStringLiteral("Verifying source member.");
    setStatus(step);
    QList<QStringList> rows;
    if (!runCommands(step, {memberList(library, file)})
        || !select(step,
                   QStringLiteral("SELECT MLNAME AS OBJECTNAME, MLMTXT AS OBJECTDESC, '*MBR' AS OBJECTTYPE FROM "
                                  "QTEMP/MBRLIST WHERE MLNAME = %1")
                       .arg(SqlText::quoted(member)),
                   &rows, {QStringLiteral("OBJECTNAME")}))
        return false;
    // A missing member is added as SQL source and needs no clearing. An existing member is kept
    // when appending, and cleared only after the user confirms.
    if (rows.isEmpty())
        return runCommands(step, {QStringLiteral("ADDPFM FILE(%1) MBR(%2) EXPDATE(*NONE) SHARE(*NO) SRCTYPE(SQL)")
                                      .arg(fileOf(library, file), member)});
    if (append)
        return true;
    if (!confirm || !confirm(QStringLiteral("Member ") + member + QStringLiteral(" in ") + fileOf(library, file)
                             + QStringLiteral(" is about to be cleared.")
                             + QStringLiteral("  Are you sure you want to continue?")))
        return false;
    return runCommands(step, {QStringLiteral("CLRPFM FILE(%1) MBR(%2)").arg(fileOf(library, file), member)});
}

// The alias is dropped first, so that one left over from an earlier script never
// sends these lines to another member; a member that cannot be locked is not written.
bool IndexCreation::openAlias(const QString &library, const QString &file, const QString &member, int &firstSequence)
{
    const QString step = QStringLiteral("Verifying source member.");
    // The lock waits at most one second; if it is not granted, the step fails before anything is
    // written.
    if (!runCommands(step, {QStringLiteral("ALCOBJ ") + lockObject(library, file, member) + QStringLiteral(" WAIT(1)")}))
        return false;
    // The outcome is ignored, because in the usual case there is no alias to drop.
    HostQuery::executeQuietly(m_settings.connection, {QStringLiteral("DROP ALIAS ") + alias}, HostQuery::Commit::Each);
    QList<QStringList> rows;
    if (!runSql(step, {QStringLiteral("CREATE ALIAS %1 FOR %2(%3)").arg(alias, fileOf(library, file), member)}, true)
        || !select(step, QStringLiteral("SELECT MAX(SRCSEQ) AS ROWNUM FROM IDXSQL"), &rows, {QStringLiteral("ROWNUM")})) {
        // The lock has already been taken here, so it is released before the failure is returned.
        releaseMember(library, file, member);
        return false;
    }
    const QString highest = rows.isEmpty() ? QString() : rows.first().first().trimmed();
    // An empty member gives a NULL MAX and so an empty string, and the sequence starts at 1. A
    // last sequence of "12.00" parses to 12, and the lines start at 13.
    firstSequence = highest.isEmpty() ? 1 : int(highest.toDouble()) + 1;
    return true;
}

// member is read and written: a *GEN value comes back as the generated name, which buildCommand
// later needs.
bool IndexCreation::GenSource(const QString &library, const QString &file, bool includeDrops, bool append,
                              QString &member)
{
    int sequence = 1;
    if (!PrepSourceFile(library, file, sequence, append, member))
        return false;
    const QString step = QStringLiteral("Adding SQL statements to script.");
    setStatus(step);
    QStringList statements;
    for (const QString &line : IndexScript::lines(m_settings.category, m_settings.rows, includeDrops))
        statements << QStringLiteral("INSERT INTO IDXSQL VALUES(%1,0,%2)").arg(sequence++).arg(SqlText::quoted(line));
    // Dropped in the same queue as the inserts, so the alias does not outlive the script.
    statements << QStringLiteral("DROP ALIAS ") + alias;
    const bool written = runSql(step, statements, true);
    // The member is released whether or not the write worked. A failed write has already set the
    // message, and because written is false, the release's error is never reported over it.
    const HostQuery::Outcome released = releaseMember(library, file, member);
    return written && (released.ok || fail(step, released.message));
}

// However the script went: a lock kept would hold the member for as long as the
// connection lasts.
HostQuery::Outcome IndexCreation::releaseMember(const QString &library, const QString &file, const QString &member)
{
    return HostQuery::commandQuietly(m_settings.connection,
                                     {QStringLiteral("DLCOBJ ") + lockObject(library, file, member)});
}

bool IndexCreation::RegisterIndex()
{
    QStringList statements;
    // All registration rows go in one queue, committed after the last statement.
    return registration(&statements) && runSql(registrationStep, statements, false);
}

bool IndexCreation::registration(QStringList *statements)
{
    const QString &step = registrationStep;
    setStatus(step);
    // A CatId of -1 draws a new category and its YKIXMCAT row; a CatId already set reuses that
    // category and writes no row for it.
    if (CatId < 0) {
        if (!newId(step, &CatId))
            return false;
        *statements << QStringLiteral("INSERT INTO YKIXMCAT VALUES( %1,%2)")
                           .arg(CatId)
                           .arg(SqlText::quoted(m_settings.category));
    }
    // Every registration draws a new ScdId; the build commands and the scheduler entry use it.
    if (!newId(step, &ScdId))
        return false;
    const QString state = m_settings.mode == Mode::Interactive ? QStringLiteral("UNKNOWN") : QStringLiteral("SCHEDULED");
    for (const IdxListRow &row : m_settings.rows) {
        const auto text = [&row](IndexScript::SubItem item) { return SqlText::quoted(trimmed(row, item)); };
        const QString name = SqlText::quoted(row.caption.trimmed());
        // The two layouts differ. At the script level a row has eight values, with the file
        // library before the file. Otherwise it adds -1, a timestamp, the state, the comment and
        // the generated SQL, and puts the file before its library.
        if (atScriptLevel())
            *statements << QStringLiteral("INSERT INTO YKIXMIDX VALUES( %1,%2,%3,%4,%5,%6,%7,%8)")
                               .arg(QString::number(CatId), QString::number(ScdId), name, text(IndexScript::IndexLibrary),
                                    text(IndexScript::FileLibrary), text(IndexScript::File), text(IndexScript::TypeCode),
                                    text(IndexScript::KeyList));
        else
            *statements << QStringLiteral("INSERT INTO YKIXMIDX VALUES( %1,%2, -1 , CURRENT TIMESTAMP, '%3',%4,%5,%6,%7,%8,%9,")
                                   .arg(QString::number(CatId), QString::number(ScdId), state, name,
                                        text(IndexScript::IndexLibrary), text(IndexScript::File),
                                        text(IndexScript::FileLibrary), text(IndexScript::TypeCode),
                                        SqlText::quoted(IndexScript::comment(row)))
                               + text(IndexScript::KeyList) + u',' + SqlText::quoted(IndexScript::GenSql(row)) + u')';
    }
    return true;
}

QString IndexCreation::buildCommand(const QString &generatedMember) const
{
    // At the script level, the build runs the generated member through RUNSQLSTM instead of
    // calling YKCRTIDX.
    if (atScriptLevel())
        return QStringLiteral("RUNSQLSTM SRCFILE(%1/%2) SRCMBR(%3) COMMIT(*NONE) NAMING(*SYS)")
            .arg(m_settings.dataLibrary, generatedFile, generatedMember);
    if (m_settings.mode == Mode::Interactive)
        return IndexSchedule::interactiveCommand(ScdId, m_settings.dropAll);
    return IndexSchedule::scheduledCommand(m_settings.programLibrary, ScdId, m_settings.dropAll);
}

bool IndexCreation::buildNow(const QString &generatedMember)
{
    const QString step = QStringLiteral("Creating indexes.");
    setStatus(step);
    return runCommands(step, {buildCommand(generatedMember)});
}

// A build registered as scheduled awaits its entry's run: both are stored or neither,
// so that no build shows as awaiting a run that will never come.
bool IndexCreation::registerAndSchedule(const QString &generatedMember)
{
    // registration may assign a new CatId whose YKIXMCAT row is never stored if the unit of work
    // fails. Restoring the old value lets a retry insert the category again.
    const int category = CatId;
    QStringList statements;
    if (!registration(&statements))
        return false;
    const bool batch = m_settings.mode == Mode::Batch;
    const QString step = batch ? QStringLiteral("Submitting index creation.") : QStringLiteral("Scheduling index creation.");
    setStatus(step);
    const QString command = buildCommand(generatedMember);
    statements << (batch ? IndexSchedule::batchEntry(ScdId, m_settings.job, command)
                         : IndexSchedule::onceEntry(ScdId, m_settings.job, m_settings.date, m_settings.time, command));
    // The registration rows and the scheduler entry go in one unit of work, so they are committed
    // together or not at all.
    const UnitOfWork::Outcome stored = UnitOfWork::run(m_settings.connection, statements);
    if (stored.committed)
        return true;
    CatId = category;
    return fail(step, stored.message);
}

bool IndexCreation::ProcessIndex()
{
    // Cleared so that a false result without a message can only mean the user answered No.
    m_failure.clear();
    if (m_settings.genScript) {
        setStatus(QStringLiteral("Generating index creation script."));
        QString member = m_settings.srcMbr;
        if (!GenSource(m_settings.srcLib, m_settings.srcFile, m_settings.includeDrops, m_settings.append, member))
            return false;
        // When only the script is wanted, the work ends here, with nothing registered or built.
        if (m_settings.scriptOnly)
            return true;
    }
    setStatus(QStringLiteral("Preparing script for index creation."));
    // Starts as *GEN, so PrepSourceFile names the generated member from a new identifier.
    QString generated = QStringLiteral("*GEN");
    if (atScriptLevel() && !GenSource(m_settings.dataLibrary, generatedFile, false, false, generated))
        return false;
    if (m_settings.mode == Mode::Interactive)
        return RegisterIndex() && buildNow(generated);
    return registerAndSchedule(generated);
}

QString IndexCreation::doneText() const
{
    if (m_settings.genScript && m_settings.scriptOnly)
        return QStringLiteral("The index creation script was written to %1/%2.").arg(m_settings.srcLib, m_settings.srcFile);
    switch (m_settings.mode) {
    case Mode::Interactive:
        return QStringLiteral("The indexes were created.");
    case Mode::Batch:
        return QStringLiteral("The index creation was submitted to a batch job.");
    case Mode::Schedule:
        return QStringLiteral("The index creation was scheduled.");
    }
    // Reached only for a mode value outside the enum.
    return QString();
}
