#pragma once

#include <QString>

class HostStorage;

// What the autonomic DBA's actions keep to undo them, in the data library:
// YKACTUNDO, one row per carried-out advice: the index it created (ACTION "C") or
// dropped ("D"), with the SQLite definition that rebuilds a dropped one. And the
// batch job queue QSYS/HSJOBQ, the jobs submitted and not yet started.
class AutoDbaExecTables
{
public:
    explicit AutoDbaExecTables(const HostStorage &storage);
    bool create(QString *error) const;

private:
    const HostStorage &m_storage;
};
