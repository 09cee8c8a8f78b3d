#pragma once

#include "hostsim/explain/StatementTokens.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>

// A table of the host: its library and file name (an SQL table has one member,
// named after the file).
struct TableRef
{
    QString library;
    QString file;
    bool isValid() const { return !file.isEmpty(); }
    bool operator==(const TableRef &other) const = default;
};

// What a statement says about its tables, read from its SQLite text: which table a
// name of the query plan stands for (a correlation name, a qualified or an
// unqualified name), and which columns its selection and join conditions test. A view
// is read as the select it stands for (its tables and conditions are the statement's),
// so that the plan's lines inside it name known tables; the view itself is no table.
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

private:
    using Token = StatementTokens::Token;
    void readTables(const QList<Token> &tokens);
    // The tables and conditions of the view's select, views within it too.
    void readView(const TableRef &view, const QString &definition);
    void readConditions(const QList<Token> &tokens);
    void noteColumn(QStringView qualifier, QStringView name, bool equality, bool againstValue);
    TableRef tableAt(const QList<Token> &tokens, int *index) const;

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
};
