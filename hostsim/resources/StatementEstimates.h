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
// is found by the statement with the values it compares written as markers, since
// the host's plans do not depend on them (but for a partial index: then by the text
// itself), and by the job's library list. An estimate that read what is not kept
// (QTEMP objects, counts of the job's own transaction) is not kept.
class StatementEstimates
{
public:
    static constexpr int MaxKept = 256;

    explicit StatementEstimates(TableCounts &counts);

    std::optional<int> find(const QString &statement, const QStringList &libraryList, quint64 definitions);
    void keep(const QString &statement, const QStringList &libraryList, quint64 definitions, int seconds,
              const StatementExplain::Basis &basis);

    // The statement with each literal that follows a comparison operator written as
    // a marker of its kind ("?" a number, "'?'" a string).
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
    static QString key(const QString &statement, const QStringList &libraryList);

    TableCounts &m_counts;
    QHash<QString, Entry> m_entries;
};
