#pragma once

#include <QString>

class HostContext;
class SqlRunner;

// The job a host command runs in: the host, the job's SQL (its connection, QTEMP and
// transaction) and who the job is.
struct CommandJob
{
    HostContext &host;
    SqlRunner &sql;
    QString jobName; // qualified: number/user/name
    QString userId;  // the user the job runs as
};
