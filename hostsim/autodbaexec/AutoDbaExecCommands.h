#pragma once

#include "hostsim/jobs/HostMessage.h"

#include <QString>

class HostCommand;
class HostStorage;

// The autonomic DBA's action commands: UNDO ACTIONKEY(id | *ALL), UNDOBCH ADVID(id),
// UNDOSCD SCDID(id), ACTIONBCH ADVID(id), ACTIONSCD SCDID(id), ADDOBJFLT and
// RMVOBJFLT ACTIONTYPE(code) OBJFILTER(library/object) STAGE(*DISCOVERY | *ACTION)
// FILTER(*INCLUDE | *EXCLUDE), and CALL YKDFTCFG and YKDFTFLT, which put the
// settings and the filters back as shipped.
class AutoDbaExecCommands
{
public:
    AutoDbaExecCommands(const HostStorage &storage, const QString &user, const QString &job);

    static bool handles(const HostCommand &command);
    // The table of the data library a handled command changes.
    static QString changedTable(const HostCommand &command);
    bool run(const HostCommand &command, HostMessage *error);

private:
    bool undo(const HostCommand &command, HostMessage *error);
    bool forSchedule(const HostCommand &command, bool execute, HostMessage *error);
    bool filter(const HostCommand &command, bool add, HostMessage *error);
    bool reset(const QString &table, const QString &rows, HostMessage *error);

    const HostStorage &m_storage;
    QString m_user;
    QString m_job;
};
