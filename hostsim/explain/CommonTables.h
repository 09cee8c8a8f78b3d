#pragma once

#include "hostsim/explain/StatementTokens.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The common tables a statement's WITH clauses name (none of them is a library's
// table, whatever a library holds), and how many rows a recursive one may give, read
// from its text: at most its LIMIT, or, for a counter that its recursive select steps
// by a number and compares with a number (SELECT n + 1 FROM r WHERE n < 1000), the
// steps from its first value to that number. A recursive one that shows neither has
// no bound.
class CommonTables
{
public:
    explicit CommonTables(const StatementTokens &text);

    bool contains(QStringView name) const;
    std::optional<double> rowBound(QStringView name) const;

private:
    using Token = StatementTokens::Token;
    struct Table
    {
        QString name;
        QStringList columns;
        std::optional<double> bound;
    };
    // The common table whose name is at token `at`, and the index after its body;
    // -1 when none is there.
    qsizetype readTable(const StatementTokens &text, qsizetype at);
    static std::optional<double> limitOf(const StatementTokens &text, qsizetype start, qsizetype end);
    static std::optional<double> counterOf(const StatementTokens &text, const Table &table, qsizetype start,
                                           qsizetype end);

    QList<Table> m_tables;
};
