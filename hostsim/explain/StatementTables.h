#pragma once

#include "hostsim/explain/CommonTables.h"
#include "hostsim/explain/StatementTokens.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// A table of the host: its library and file name (an SQL table has one member,
// named after the file).
struct TableRef
{
    QString library;
    QString file;
    bool isValid() const { return !file.isEmpty(); }
    bool operator==(const TableRef &other) const = default;
};

// What a statement says about its tables, read from its SQLite text as SQLite reads it:
// which table a name of the query plan stands for (a correlation name, a qualified or an
// unqualified name), which common table or table function, and which columns its
// selection and join conditions test, and how. A view is read as the select it stands
// for (its tables and conditions are the statement's), so that the plan's lines inside
// it name known tables; the view itself is no table.
class StatementTables
{
public:
    // The library of a table (or view) name, searched in the job's order; empty when
    // no library holds it.
    using LibraryOf = std::function<QString(QStringView file)>;
    using ColumnsOf = std::function<QStringList(const TableRef &table)>;
    // The SQLite text that defines a view ("CREATE VIEW ... AS SELECT ..."); empty
    // for a table.
    using ViewOf = std::function<QString(const TableRef &object)>;

    StatementTables(const QString &sqliteText, const QStringList &libraries, LibraryOf libraryOf,
                    ColumnsOf columnsOf, ViewOf viewOf = {});
    // The text's tokens, when its other readers take them too.
    StatementTables(const StatementTokens &text, const QStringList &libraries, LibraryOf libraryOf,
                    ColumnsOf columnsOf, ViewOf viewOf = {});

    // The table a plan names: "LIB.FILE", a correlation name or a file name; invalid
    // for a view, whose rows are those of its select.
    TableRef resolve(const QString &planName) const;
    // Whether a table or view of QTEMP took part.
    bool readsTemporaryObjects() const { return m_temporary; }

    // Columns of the table that a condition tests, in the order first met (with
    // `againstValues` only those compared with a literal, which select rows by
    // themselves), and those tested for equality.
    QStringList testedColumns(const TableRef &table, bool againstValues = false) const;
    bool testedForEquality(const TableRef &table, const QString &column) const;

    // Every table the statement names, through its views too.
    QList<TableRef> tables() const;
    // The common table of the statement a plan name stands for (its own name or a
    // correlation name of it), upper case; empty for none.
    QString commonTableOf(const QString &planName) const;
    std::optional<double> commonTableBound(const QString &name) const { return m_common.rowBound(name); }
    // The rows a table function that the plan names gives at most in one call: for one
    // over literal JSON text, half its length; for any other, a fixed figure. None when
    // the name is no table function.
    std::optional<double> functionRows(const QString &planName) const;
    // The values a condition keeps the column within, when every condition on it
    // compares it with a literal by <, <=, >, >= or BETWEEN and the statement holds
    // no OR or NOT (an invalid end is open); none otherwise.
    struct Range
    {
        QVariant low;
        QVariant high;
    };
    std::optional<Range> rangeOf(const TableRef &table, const QString &column) const;
    // The values of the IN lists the column is compared with, at most (0: none).
    int inListValues(const TableRef &table, const QString &column) const;
    // Whether a condition compares the column with a pattern (LIKE, GLOB).
    bool matchedByPattern(const TableRef &table, const QString &column) const;

    // The rows counted for a table function whose input the statement computes.
    static constexpr double ComputedFunctionRows = 1000;

private:
    using Token = StatementTokens::Token;
    void readTables(const QList<Token> &tokens);
    // The tables and conditions of the view's select, views within it too.
    void readView(const TableRef &view, const QString &definition);
    void readConditions(const QList<Token> &tokens);
    // How one condition uses a column.
    struct Use
    {
        bool equality = false;
        bool againstValue = false;
        QVariant low;  // a literal it is kept at or above
        QVariant high; // at or below
        bool otherwise = false; // compared in any other way, or with no literal
        int inList = 0;         // values of the IN list it is compared with
        bool pattern = false;
    };
    Use useAt(const QList<Token> &tokens, int first, int last) const;
    void noteColumn(QStringView qualifier, QStringView name, const Use &use);
    TableRef tableAt(const QList<Token> &tokens, int *index) const;
    // A correlation name as SQLite names it.
    QString nameOf(const Token &token) const;
    // A table function at `index` (its name before a parenthesis in a FROM list, after
    // FROM, JOIN or a comma between the list's items).
    bool readFunction(const QList<Token> &tokens, int index, bool afterItemComma);

    QStringList m_libraries;
    LibraryOf m_libraryOf;
    ColumnsOf m_columnsOf;
    ViewOf m_viewOf;
    QSet<QString> m_views;     // "LIB.FILE" of the views read, and their correlation names
    QString m_viewLibrary; // of the view of a library being read; empty elsewhere
    int m_viewsRead = 0;
    bool m_temporary = false;
    // A table the statement reads, with its columns and how its conditions test them.
    // A statement reads a few tables: they are looked up in order.
    struct Known
    {
        TableRef table;
        QStringList columns;
        QStringList tested;
        QStringList valued; // compared with a literal
        QStringList equal;  // tested with =
        QList<Use> uses;    // of each tested column, in its place there: all its conditions together
        // The uses of `column`; none when no condition tests it.
        const Use *useOf(const QString &column) const;
    };
    struct Named
    {
        QString name; // a correlation or file name
        TableRef table;
    };
    const Known *known(const TableRef &table) const;
    TableRef named(QStringView name) const;
    void name(const QString &name, const TableRef &table);

    QList<Named> m_names; // correlation and file names
    QList<Known> m_tables;
    const StatementTokens *m_text = nullptr; // while the statement is read
    CommonTables m_common;
    QHash<QString, QString> m_commonNames; // a correlation name of a common table -> its name
    // A table function's name or correlation name and its rows; a statement calls few.
    struct Function
    {
        QString name;
        double rows = 0;
    };
    qsizetype functionAt(const QString &name) const; // -1 for none
    void noteFunction(const QString &name, double rows, bool most);
    QList<Function> m_functions;
    bool m_loose = false;                 // the statement holds an OR or a NOT
};
