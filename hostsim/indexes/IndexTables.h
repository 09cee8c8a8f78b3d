#pragma once

class HostStorage;
class QString;

// The product's tables of index creation in the data library: the build history
// (YKIXMCAT categories, YKIXMIDX indexes of each build, YKIXMLOG build logs,
// YKIXMSCDS scheduled builds), the statements of scheduled index builds (YKSQL), the
// one-row table YKONEROW, and the source file YKIDXSRC of generated scripts; in QSYS
// the tables of source files and members.
class IndexTables
{
public:
    explicit IndexTables(const HostStorage &storage);

    bool create(QString *error) const;

private:
    const HostStorage &m_storage;
};
