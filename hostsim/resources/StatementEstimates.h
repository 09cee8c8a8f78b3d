#pragma once

#include "hostsim/explain/StatementExplain.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>

class TableCounts;

// The estimates a session's governor made (the job's plan cache), kept while what
// they rest on holds: an estimate stands while the kept counts it read keep their
// epochs and no object was defined since (`definitions`, the host's generation). It
// is found by the statement's form (formOf), since the host's plans do not depend on
// the values it writes as markers (but for an estimate that rests on the values
// themselves: then by the text itself), and by the job's library list. An estimate that read what is not kept
// (QTEMP objects, counts of the job's own transaction) is not kept.
class StatementEstimates
{
public:
    static constexpr int MaxKept = 256;

    explicit StatementEstimates(TableCounts &counts);

    std::optional<int> find(const QString &statement, const QStringList &libraryList, quint64 definitions);
    void keep(const QString &statement, const QStringList &libraryList, quint64 definitions, int seconds,
              const StatementExplain::Basis &basis);

    // The statement with each value written as a marker of its kind ("?" a number,
    // "'?'" a string, "X'?'" a blob), but for those the plan may rest on: an ordering's
    // column number, a LIMIT, and both sides of a comparison of two values. The text is
    // read as SQLite reads it; comments and quoted names stay as written.
    static QString formOf(const QString &statement);

private:
    struct Entry
    {
        QString text;
        int seconds = 0;
        TableStatistics::Stamps stamps;
        quint64 definitions = 0;
        bool valueSensitive = false;
    };
    // The key of the statement's estimate; that of the last statement asked about is
    // kept, since a statement whose estimate is not found is kept next.
    const QString &key(const QString &statement, const QStringList &libraryList);

    TableCounts &m_counts;
    QHash<QString, Entry> m_entries;
    QString m_lastStatement;
    QStringList m_lastLibraryList;
    QString m_lastKey;
};
