#pragma once

#include "hostsim/jobs/HostMessage.h"

#include <QString>
#include <QVariantList>

class SqliteConnection;
struct ResultTable;

// The steps the usage-tracking commands share, on a connection to the data library:
// finding a profile, starting and ending its collection, and removing collected data.
class UsageStore
{
public:
    explicit UsageStore(SqliteConnection &db);

    // The profile's id by name or by id text; -1 with `error` set when there is none.
    qint64 profileByName(const QString &name, HostMessage *error);
    qint64 profileById(const QString &idText, HostMessage *error);

    // Opens a collection run and marks the profile active; an active profile is refused.
    bool start(qint64 profileId, HostMessage *error);
    // Closes the open run and marks the profile inactive; an inactive profile is refused.
    bool end(qint64 profileId, HostMessage *error);
    // Closes every open run.
    bool endAll(HostMessage *error);
    // Removes one run and what was collected under it.
    bool deleteRun(qint64 profileId, qint64 runId, HostMessage *error);
    // Removes every run of the profile and what was collected under them.
    bool deleteRuns(qint64 profileId, HostMessage *error);
    // Removes statements, jobs and files no collected run refers to any more.
    bool dropOrphans(HostMessage *error);

    bool exec(const QString &sql, const QVariantList &bindings, HostMessage *error);
    bool select(const QString &sql, const QVariantList &bindings, ResultTable *rows, HostMessage *error);

    static QString now();
    static HostMessage failure(const QString &text);

private:
    SqliteConnection &m_db;
};
