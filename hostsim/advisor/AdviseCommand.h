#pragma once

#include "hostsim/advisor/IndexAdvisor.h"
#include "hostsim/jobs/HostMessage.h"

#include <QList>
#include <QString>

class HostCommand;
class HostStorage;
class SqlRunner;
class TableCounts;

// CALL YKADVIX PARM('<library>' '<file>' '*ALL' '*EITHER' X'<profile>' X'<session>'):
// advises indexes for the files named (*ALL for every library or file) from the
// statements that usage tracking collected for the profile (X'FFFFFFFF': all of
// them), filtered by the thresholds of YKADVIXTHR, and writes the advice under the
// session id into YKADVIX in one transaction of its own. The statements are planned
// over the job's libraries, its library list finding their files; the tables' counts
// are kept in `counts` from one analysis to the next.
class AdviseCommand
{
public:
    AdviseCommand(const HostStorage &storage, SqlRunner &sql, TableCounts &counts);

    static bool handles(const HostCommand &command);
    bool run(const HostCommand &command, HostMessage *error);

private:
    struct Request
    {
        QString library;
        QString file;
        qint64 profile = -1; // -1: all collected data
        qint64 session = 0;
    };
    static bool parse(const HostCommand &command, Request *request, HostMessage *error);
    bool openPlanner(SqliteConnection &planner, HostMessage *error) const;
    bool checkProfile(SqliteConnection &repository, qint64 profile, HostMessage *error);
    static AdvisorThresholds thresholds(SqliteConnection &repository);
    QStringList libraryOrder() const;
    bool write(SqliteConnection &repository, const Request &request, const QList<IndexProposal> &proposals,
               HostMessage *error);

    const HostStorage &m_storage;
    SqlRunner &m_sql;
    TableCounts &m_counts;
};
