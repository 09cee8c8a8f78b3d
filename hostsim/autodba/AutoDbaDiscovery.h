#pragma once

#include "hostsim/jobs/HostMessage.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariantList>

#include <functional>

class HostStorage;
class SqliteConnection;

// Discovery of the autonomic DBA on the simulator's own data: looks at every index
// and keyed file of the user libraries (the catalogue files), at what the recorded
// statements used (the statement repository), at the access path attributes
// (QSYS/HSIDXATR) and at the thresholds in YKCONFIG, and writes advice into YKADVICE
// and the category tables. Object filters of YKEXCLUDE are honoured: *EXCLUDE at
// stage D leaves objects out; index advice looks only at the *INCLUDE *AUTOINDEX
// libraries, with the index advisor's engine over every recorded statement. Runs on a
// connection of its own in one transaction. An object another job holds exclusively,
// or one whose data cannot be read, is not examined: the error log (YKERRLOG) says
// why, and its advice stays as it was. A discovery that fails is logged there too.
class AutoDbaDiscovery
{
public:
    // One piece of advice found.
    struct Advice
    {
        QString msgcat;
        QString library;
        QString object;
        QString benefit; // "1" high .. "3" low
        QString text;
        QVariantList detail; // the category table's columns after ADVID, in order
    };
    // `job` is the job discovery runs in: its own object locks do not stop it.
    AutoDbaDiscovery(const HostStorage &storage, const QString &job);

    // The scheduled and immediate discovery: new advice is appended, advice found
    // again counts once more, and advised executable advice not found again goes.
    bool discoverAll(HostMessage *error);
    // Discovery over one library/object filter, include filters disregarded; keeps
    // the advice it does not find again.
    bool discoverAdHoc(const QString &library, const QString &object, HostMessage *error);

    // The days an index has gone unused: since the catalogue first saw it, or -1
    // when a recorded statement used it.
    // A discovery that reads longer is ended, whatever the selections it re-reads do.
    static constexpr int TimeLimitSeconds = 60;

    static int unusedDays(SqliteConnection &db, const QString &library, const QString &index, const QDate &today);

private:
    // A line of the error log: an object discovery could not examine, or the
    // scope of a discovery that failed.
    struct Failure
    {
        QString library;
        QString object;
        HostMessage reason;
    };
    struct Scope
    {
        QString library = QStringLiteral("*ALLUSR");
        QString object = QStringLiteral("*ALL");
        bool adHoc = false;
    };
    bool run(const Scope &scope, HostMessage *error);
    QList<Advice> find(SqliteConnection &db, const Scope &scope);
    bool store(SqliteConnection &db, const QList<Advice> &found, bool removeStale);
    void logErrors() const;

    const HostStorage &m_storage;
    QString m_job;
    QList<Failure> m_failures;
};
