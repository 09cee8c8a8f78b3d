#pragma once

#include "hostsim/jobs/JobTable.h"
#include "hostsim/scheduler/Scheduler.h"
#include "hostsim/server/HostSettings.h"
#include "hostsim/server/ProgramCall.h"
#include "hostsim/server/ReceivedCall.h"
#include "hostsim/server/SessionFactory.h"
#include "hostsim/storage/KeptFiles.h"
#include "platform/lock/InstanceLock.h"

#include <QHostAddress>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>

class HostContext;
class HostServer;

// Rows of a statement run directly against the host's tables.
struct QueryResult
{
    bool ok = false;
    QString error;                     // SQL message id and text when not ok
    QStringList columns;
    QList<QVariantList> rows;
};

// The host simulator: a host in a data folder (one SQLite file per library) served
// over TCP, one session thread per connection: the simulator's core with every
// feature of the product installed. Observation, registerProgram,
// query and the job table may be used from any thread while it serves; observations
// cover the latest calls of every session since the last clearLog() (those of ended
// sessions only when the settings keep them).
class HostSimulator
{
public:
    explicit HostSimulator(const QString &dataDir, const HostSettings &settings = {});
    ~HostSimulator(); // stops serving
    HostSimulator(const HostSimulator &) = delete;
    HostSimulator &operator=(const HostSimulator &) = delete;

    // Creates a new host in `dir` (created when missing; must not hold a host yet):
    // libraries, product tables, catalogue and sample data. Same as `hostsim init`.
    static bool initHost(const QString &dir, QString *error);

    // Product and sample library names of every host made by initHost.
    static QString programLibrary(); // "YKPGM"
    static QString dataLibrary();    // "YKDATA"
    static QString sampleLibrary();  // "SAMPLE"

    // Adds a user profile or changes its password (stored as a salted hash).
    bool addUser(const QString &name, const QString &password, QString *error = nullptr);
    // Makes a user a member of a group profile (DBAGRP, OPERGRP, ...).
    bool setGroup(const QString &name, const QString &group, QString *error = nullptr);
    // Enables a profile that failed sign-ons disabled. Same as `hostsim enableuser`.
    bool enableUser(const QString &name, QString *error = nullptr);
    // Sets the special authorities of a profile ("*ALLOBJ", "*SECADM", "*JOBCTL"; with
    // *ALLOBJ and *SECADM it is a security officer, as QSECOFR always is). Same as
    // `hostsim spcaut`.
    bool setSpecialAuthorities(const QString &name, const QStringList &authorities, QString *error = nullptr);

    // The SQLite file of a library, for readers that open it directly (the ODBC data
    // source of the reports).
    QString libraryFile(const QString &library) const;

    // Records whether a PTF of a licensed program is applied (what YKGETPTF answers).
    bool setPtfApplied(const QString &product, const QString &ptf, bool applied,
                       QString *error = nullptr);

    // Starts serving; port 0 picks a free port (see port()). Refused while another
    // server serves the same folder.
    bool start(const QHostAddress &address = QHostAddress::LocalHost, quint16 port = 0,
               QString *error = nullptr);
    // What start found wrong and served around: each damaged library (the host serves
    // the others), catalogue files it could not refresh.
    QStringList startWarnings() const { return m_warnings; }
    quint16 port() const;
    QHostAddress address() const;
    bool isRunning() const;
    // Closes the listener and every session, then waits for their threads.
    void stop();
    // Sessions whose connection is still open.
    int sessionCount() const;
    // The active jobs: signed-on sessions, and scheduled or submitted jobs while they run.
    JobTable &jobs();
    // The data folder as the host names it (object locks are kept per folder).
    QString dataDir() const;

    // Observation.
    QList<ReceivedCall> calls() const;
    QStringList statements() const; // SQL statements as received, in the order run
    QStringList commands() const;   // host commands as received, in the order run
    void clearLog();
    // Bytes the observation logs hold.
    qint64 heldBytes() const;

    // Connections are served by sessions that `factory` makes (tests' sessions that
    // fail on purpose). Before start().
    void setSessionFactory(SessionFactory factory);

    // Adds (or replaces) a host program; it runs on the session's thread.
    void registerProgram(const QString &name, HandlerFunction handler);

    // Runs one statement (DB2 forms allowed) on a connection of its own with
    // `library` first in the library list (and the library of unqualified CREATE
    // TABLE and VIEW); a select gives its rows. Sessions create unqualified tables
    // in QGPL.
    QueryResult query(const QString &library, const QString &sql) const;

    // The job scheduler over YKSCD (see Scheduler): tests set and move its clock,
    // `hostsim serve` lets it follow the wall clock.
    void setClock(const QDateTime &now);
    QList<ScheduledRun> advanceClock(const QDateTime &to);
    QList<ScheduledRun> catchUpClock(const QDateTime &now);
    void startScheduler();

private:
    // False, saying why, when another server holds the folder.
    bool lockFolder(QString *error);

    std::shared_ptr<HostContext> m_context;
    std::unique_ptr<HostServer> m_server;
    std::unique_ptr<Scheduler> m_scheduler;
    QStringList m_warnings;
    KeptFiles m_keptFiles;
    InstanceLock m_lock; // one server per host folder: two would both run its scheduler
};
