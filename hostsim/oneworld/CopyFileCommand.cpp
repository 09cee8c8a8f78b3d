#include "hostsim/oneworld/CopyFileCommand.h"

#include "hostsim/authority/HostAuthority.h"
#include "hostsim/commands/CommandJob.h"
#include "hostsim/commands/HostCommand.h"
#include "hostsim/indexes/SourceFiles.h"
#include "hostsim/server/HostContext.h"
#include "hostsim/sql/SqlMessages.h"
#include "hostsim/sql/SqlQuoting.h"
#include "hostsim/storage/HostStorage.h"
#include "hostsim/sql/SqliteConnection.h"
#include "hostsim/storage/HostNames.h"

#include <optional>

namespace {

struct Member
{
    QString library;
    QString file;
    QString member;
};

Member memberOf(const HostCommand &command, const QString &fileKeyword, const QString &memberKeyword)
{
    auto [library, file] = HostCommand::qualifiedName(command.value(fileKeyword));
    if (library.isEmpty() || library.startsWith(u'*'))
        library = HostNames::generalLibrary;
    return {library, file, command.value(memberKeyword)};
}

bool isValid(const Member &member, HostMessage *error)
{
    for (const QString &name : {member.library, member.file, member.member}) {
        if (!HostNames::isValidName(name)) {
            *error = {QStringLiteral("CPD0071"), QStringLiteral("Value %1 is not a valid name.").arg(name)};
            return false;
        }
    }
    return true;
}

// What the copy made of its target before writing to it.
struct Made
{
    bool file = false;
    bool member = false;
};

// The target file and member exist afterwards; `replace` tells whether the member's
// records are to be replaced, `made` what was made for the copy.
bool prepareTarget(const HostCommand &command, CommandJob &job, const Member &from, const Member &to, bool *replace,
                   Made *made, HostMessage *error)
{
    const SourceFiles sources(job.host.storage());
    HostAuthority &authority = job.host.authority();
    if (!sources.isSourceFile(to.library, to.file)) {
        if (command.value(QStringLiteral("CRTFILE")) != QLatin1String("*YES")) {
            *error = SourceFiles::fileNotFound(to.library, to.file);
            return false;
        }
        if (!authority.allows(job.userId, ObjectOperation::Create, to.library, to.file)) {
            *error = HostAuthority::refusal(to.library, to.file);
            return false;
        }
        // A file made for the copy holds the records whole, as long as the source's.
        if (!sources.createFile(to.library, to.file, QString(), error, sources.dataLength(from.library, from.file)))
            return false;
        made->file = true;
        authority.fileMade(job.userId, to.library, to.file);
    } else if (!authority.allows(job.userId, ObjectOperation::Change, to.library, to.file)) {
        *error = HostAuthority::refusal(to.library, to.file);
        return false;
    }
    if (!sources.memberExists(to.library, to.file, to.member)) {
        made->member = sources.addMember(to.library, to.file, to.member, QStringLiteral("TXT"), error);
        return made->member;
    }
    // The old records go with the writing of the new ones, so that a failed copy keeps them.
    *replace = command.value(QStringLiteral("MBROPT")) == QLatin1String("*REPLACE");
    if (*replace || command.value(QStringLiteral("MBROPT")) == QLatin1String("*ADD"))
        return true;
    *error = {QStringLiteral("CPF2864"), QStringLiteral("Not authorized to add records to member %1 of file %2 in "
                                                        "library %3: MBROPT(*REPLACE) or MBROPT(*ADD) needed.")
                                             .arg(to.member, to.file, to.library)};
    return false;
}

// The member's records (SRCSEQ, SRCDAT, SRCDTA), read on a connection of its own, as
// the other member commands work: the job's own connection may hold a snapshot.
std::optional<QList<QVariantList>> recordsOf(const HostStorage &storage, const Member &from, HostMessage *error)
{
    ResultTable records;
    SqlError failure;
    if (!SqliteConnection::runOnce(storage.libraryPath(from.library),
                                   QStringLiteral("SELECT SRCSEQ, SRCDAT, SRCDTA FROM %1 WHERE SRCMBR = ? ORDER BY SRCSEQ")
                                       .arg(SqlQuoting::identifier(from.file)),
                                   {from.member}, &records, &failure)) {
        *error = SqlMessages::fromSqlite(failure);
        return std::nullopt;
    }
    return records.rows;
}

// A record an existing target cannot hold whole stops the copy before anything
// changes; a target the copy makes is made as long as the source.
bool fitsTarget(const HostStorage &storage, const QList<QVariantList> &records, const Member &from,
                const Member &to, HostMessage *error)
{
    const SourceFiles sources(storage);
    if (!sources.isSourceFile(to.library, to.file))
        return true;
    const int room = sources.dataLength(to.library, to.file);
    for (const QVariantList &record : records) {
        if (record.value(2).toString().size() > room) {
            *error = {QStringLiteral("CPF2817"),
                      QStringLiteral("Copy command ended: record %1 of member %2 is longer than the %3 characters of "
                                     "file %4 in library %5.")
                          .arg(record.value(0).toString(), from.member)
                          .arg(room)
                          .arg(to.file, to.library)};
            return false;
        }
    }
    return true;
}

// All or nothing, one record a statement: a member may hold more records than one
// statement can bind values for.
bool writeRecords(const HostStorage &storage, const QList<QVariantList> &records, const Member &to, bool replace,
                  HostMessage *error)
{
    if (records.isEmpty() && !replace)
        return true;
    const QString table = SqlQuoting::identifier(to.file);
    SqliteConnection connection;
    ResultTable ignored;
    SqlError failure;
    const auto write = [&] {
        return (!replace
                || connection.run(QStringLiteral("DELETE FROM %1 WHERE SRCMBR = ?").arg(table), {to.member}, &ignored,
                                  &failure))
               && connection.runBatch(
                   QStringLiteral("INSERT INTO %1 (SRCMBR, SRCSEQ, SRCDAT, SRCDTA) VALUES (?, ?, ?, ?)").arg(table),
                   int(records.size()), [&](int row) { return QVariantList{to.member} + records.at(row); }, &failure);
    };
    if (!connection.open(storage.libraryPath(to.library), &failure) || !connection.allOrNothing(write, &failure)) {
        *error = SqlMessages::fromSqlite(failure);
        return false;
    }
    return true;
}

} // namespace

bool CopyFileCommand::handles(const HostCommand &command, CommandJob &job)
{
    if (command.name() != QLatin1String("CPYF"))
        return false;
    const Member from = memberOf(command, QStringLiteral("FROMFILE"), QStringLiteral("FROMMBR"));
    return SourceFiles(job.host.storage()).isSourceFile(from.library, from.file);
}

bool CopyFileCommand::run(const HostCommand &command, CommandJob &job, HostMessage *error)
{
    const Member from = memberOf(command, QStringLiteral("FROMFILE"), QStringLiteral("FROMMBR"));
    Member to = memberOf(command, QStringLiteral("TOFILE"), QStringLiteral("TOMBR"));
    if (to.member.isEmpty() || to.member == QLatin1String("*FIRST") || to.member == QLatin1String("*FROMMBR"))
        to.member = from.member;
    if (!isValid(from, error) || !isValid(to, error))
        return false;
    if (!SourceFiles(job.host.storage()).memberExists(from.library, from.file, from.member)) {
        *error = SourceFiles::memberNotFound(from.library, from.file, from.member);
        return false;
    }
    if (!job.host.authority().allows(job.userId, ObjectOperation::Read, from.library, from.file)) {
        *error = HostAuthority::refusal(from.library, from.file);
        return false;
    }
    const HostStorage &storage = job.host.storage();
    const auto records = recordsOf(storage, from, error);
    bool replace = false;
    Made made;
    if (records && fitsTarget(storage, *records, from, to, error)
        && prepareTarget(command, job, from, to, &replace, &made, error)
        && writeRecords(storage, *records, to, replace, error))
        return true;
    // A copy that fails changes nothing: what it made for itself goes again.
    const SourceFiles sources(storage);
    if (made.file) {
        sources.dropFile(to.library, to.file);
        job.host.authority().objectDropped(to.library, to.file);
    } else if (made.member) {
        sources.removeMember(to.library, to.file, to.member);
    }
    return false;
}
