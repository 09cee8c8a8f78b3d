#pragma once

#include "hostsim/jobs/HostMessage.h"
#include "hostsim/sql/SqlAuthorizer.h"

#include <QString>
#include <QStringList>

class SqliteConnection;

class HostStorage;

// Source physical files and their members. A source file is a table of its library
// whose rows are the records of every member: SRCMBR (the member), SRCSEQ, SRCDAT and
// SRCDTA, a text no longer than the file's record holds (a longer or a binary value is
// refused, as a host refuses it). Which files are source files, and their members (empty ones too), are
// kept in QSYS (HSSRCPF, HSSRCMBR); the catalogue shows a source file as a physical
// file of type S.
class SourceFiles
{
public:
    explicit SourceFiles(const HostStorage &storage);

    // The QSYS tables.
    static QString schema();

    bool isSourceFile(const QString &library, const QString &file) const;
    bool memberExists(const QString &library, const QString &file, const QString &member) const;
    QStringList members(const QString &library, const QString &file) const;
    // The member's records in sequence order.
    QStringList lines(const QString &library, const QString &file, const QString &member) const;

    // The characters a record's SRCDTA holds: 80, as a source file made with the
    // default record length has, unless the file was made for longer lines.
    static constexpr int DefaultDataLength = 80;
    bool createFile(const QString &library, const QString &file, const QString &text, HostMessage *error,
                    int dataLength = DefaultDataLength) const;
    // The SRCDTA length of a source file; the default when it cannot be read.
    int dataLength(const QString &library, const QString &file) const;
    bool addMember(const QString &library, const QString &file, const QString &member, const QString &type,
                   HostMessage *error) const;
    bool clearMember(const QString &library, const QString &file, const QString &member, HostMessage *error) const;
    // Take back what a command made before it failed: a member it added, a file it made
    // (with its members and its place in the catalogue).
    bool removeMember(const QString &library, const QString &file, const QString &member) const;
    bool dropFile(const QString &library, const QString &file) const;
    // Forgets the source files of `touched` (of every library served, when it names
    // none) whose table is gone, and their members. The known source files are read
    // through `job`, the connection that made the change, when there is one: a
    // definition then opens no file of its own to learn that it touched none.
    void forgetDeleted(const QList<SqlAuthorizer::Object> &touched, SqliteConnection *job) const;

    static HostMessage fileNotFound(const QString &library, const QString &file);
    static HostMessage memberNotFound(const QString &library, const QString &file, const QString &member);

private:
    bool catalogueAsSourceFile(const QString &library, const QString &file, HostMessage *error) const;
    // The source files and member files the host knows, as library and file.
    bool knownFiles(SqliteConnection *job, QList<QVariantList> *files) const;
    bool runSystem(const QString &sql, const QVariantList &bindings, QList<QVariantList> *rows,
                   HostMessage *error) const;

    const HostStorage &m_storage;
};
