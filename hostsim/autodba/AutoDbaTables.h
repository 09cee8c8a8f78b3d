#pragma once

#include <QString>

class HostStorage;

// The autonomic DBA's tables of a new host, in the data library: the advice table
// YKADVICE with one detail table per category and a view per category (YKCRTINDEX,
// YKUNUSEDIX, YKSLTOMTIX, YKDUPIX, YK1TBIX, YKLARGEPG, YKCLUSTER, YKFRCACPTH) that
// joins each advice row with its details; YKADVICEV over all advice; the settings
// YKCONFIG with their shipped values; the object filters YKEXCLUDE; the action and
// error logs YKACTLOG and YKERRLOG with their views YKACTLOGV and YKERRORLOG. In the
// system library, HSIDXATR keeps the attributes of access paths that SQLite has no
// notion of (maintenance, forced writing, page size, size limit); an index without a
// row has the defaults.
class AutoDbaTables
{
public:
    explicit AutoDbaTables(const HostStorage &storage);

    bool create(QString *error) const;

    // The settings as shipped (CALL YKDFTCFG puts them back): INSERT statements.
    static QString shippedConfiguration();
    // The object filters as shipped (CALL YKDFTFLT).
    static QString shippedFilters();

private:
    const HostStorage &m_storage;
};
