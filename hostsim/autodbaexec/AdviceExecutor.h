#pragma once

#include "hostsim/authority/HostAuthority.h"
#include "hostsim/jobs/HostMessage.h"
#include "hostsim/sql/SqliteConnection.h"

#include <QList>
#include <QString>

class HostStorage;

// Carries out and undoes autonomic DBA advice on the simulator's data, answers the
// permission and exclusion questions, and writes the action and error logs. Create
// index advice creates a real SQLite index over the advised file; unused index
// advice drops the index, keeping its definition in YKACTUNDO so that undo can
// build it again from what YKACTUNDO keeps of it (its file, whether it is unique, its
// key columns), each part checked before it goes into the definition. Every action
// is the user's: it needs the authority to manage the file it changes. Every action
// and every failure is logged (YKACTLOG, YKERRLOG).
class AdviceExecutor
{
public:
    AdviceExecutor(const HostStorage &storage, const QString &user, const QString &job);

    bool open(HostMessage *error);

    // Permission of the advice kind named by an advice message id "ADBnnnn": its
    // YKCONFIG property nnnn is "*YES" and the master permission (83) is on.
    bool permitted(const QString &adviceMessageId);
    // An *EXCLUDE filter of the stage matches the category's object, and no
    // *INCLUDE filter of that stage does.
    bool excluded(const QString &category, const QString &library, const QString &object, const QString &stage);

    // Who asks for an action: the user at once, or a batch job or a schedule that acts
    // only on advice still in the state it was submitted or scheduled in, so that what
    // was undone or carried out meanwhile is left alone; or a run over every permitted
    // advice, which acts only on advice that is advised.
    enum class Request { Now, Batch, Schedule, Permitted };

    // Carries out advice that is advised (N), submitted (B) or scheduled (S); a batch
    // job only B, a schedule only S.
    bool execute(qint64 advId, Request request, HostMessage *error);
    // Undoes advice that was carried out, marked, scheduled or submitted (or is
    // waiting for its undo: a batch job only 5 to 8, a schedule only 1 to 4): an index
    // it created is dropped, one it dropped is built again; executed advice becomes U,
    // the rest returns to PRVACTDONE.
    bool undo(qint64 advId, Request request, HostMessage *error);
    // Carries out every advised piece of advice that permissions and filters allow;
    // what fails goes to the error log.
    void executePermitted();

    // The ids of advice matching an SQL condition on YKADVICE.
    QList<qint64> adviceWhere(const QString &condition, const QVariantList &bindings);

    bool logAction(qint64 advId, const QString &text);

    static bool isExecutable(const QString &category);

private:
    struct Advice
    {
        QString category;
        QString state;
        QString previous;
        QString library;
        QString object;
    };

    bool read(qint64 advId, Advice *advice, HostMessage *error);
    // Whether the advice may be acted on for the request: at once always; by a queued
    // job or a run over every permitted advice only when its user, or no user, wrote the
    // advice row last.
    bool mayTake(qint64 advId, Request request, HostMessage *error) const;
    bool createIndex(qint64 advId, const Advice &advice, HostMessage *error);
    bool dropIndex(qint64 advId, const Advice &advice, HostMessage *error);
    bool reverse(qint64 advId, bool *reversed, HostMessage *error);
    // Runs a definition changing `file` on the library's own file, when the user may
    // manage the file, then refreshes the catalogue.
    bool define(const QString &library, const QString &file, const QString &ddl, HostMessage *error);
    bool rebuildIndex(const QVariantList &undo, HostMessage *error);
    bool dropCreatedIndex(const QString &library, const QString &index, HostMessage *error);
    bool setState(qint64 advId, const QString &state, bool acted, HostMessage *error);
    bool fail(qint64 advId, const Advice &advice, const HostMessage &message, HostMessage *error);
    bool matches(const QString &pattern, const QString &name, bool library) const;

    const HostStorage &m_storage;
    // Owners and grants are kept with the host's data: any instance answers alike.
    const HostAuthority m_authority;
    QString m_user;
    QString m_job;
    SqliteConnection m_db;
};
