#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>

// Turns the DB2 for i forms the tools send into SQLite. Only text outside string
// literals, quoted (or bracketed) names and comments is touched, each read as SQLite
// reads it. Libraries are attached databases named
// after the library; QTEMP is the session's `temp` database.
class SqlAdapter
{
public:
    enum class Kind { Query, Commit, Rollback, Call, Noop, Change };

    // `libraries`: every library that may qualify a name (upper case). Tables and
    // views created without a library go to `currentLibrary`.
    SqlAdapter(const QStringList &libraries, const QString &currentLibrary);
    // The libraries as they stand now; the session's aliases stay.
    void setLibraries(const QStringList &libraries, const QString &currentLibrary);

    QString toSqlite(const QString &statement) const;
    // Keeps what the alias statement last adapted does to the session's aliases, once it
    // has run: one that failed, was refused or was only explained changes none of them.
    // One run inside a transaction holds until it ends: a rollback takes it back, as it
    // takes back the alias's view.
    void keepAliasChange(bool inTransaction);
    void endTransaction(bool committed);

    static Kind kindOf(const QString &statement);
    // Why the simulator refuses a statement it does not support; empty for the others.
    static QString unsupported(const QString &statement);
    // The first of `libraries` that qualifies a name in the statement (LIB/NAME or
    // LIB.NAME, outside literals); empty when none does.
    static QString qualifierAmong(const QString &statement, const QStringList &libraries);
    // True for a statement that creates, alters, renames or drops an object.
    static bool definesObjects(const QString &statement);
    // What an index that SQLite keeps under `definition` was created as:
    // "ENCODED VECTOR", "UNIQUE WHERE NOT NULL", "UNIQUE" or empty (an ordinary one).
    static QString indexKindOf(const QString &definition);
    // For CALL: the routine's name (unqualified, upper case) and its argument list text.
    static bool parseCall(const QString &statement, QString *routine, QStringList *arguments);

private:
    // The file (and source member) an alias of the session's QTEMP stands for.
    struct Alias
    {
        QString library;
        QString file;
        QString member;
    };

    // An alias made (with its target) or dropped (without one); as an undo, the alias
    // the name stood for before (none when it stood for none).
    struct AliasChange
    {
        QString name;
        std::optional<Alias> target;
    };

    QString rewriteCode(QString code) const;
    QString rewriteSystemNames(const QString &code) const;
    QString rewriteUniqueIndexName(const QString &statement) const;
    static bool isAliasStatement(const QString &code);
    QString rewriteAlias(const QString &code) const;
    QString rewriteAliasInsert(const QString &code) const;
    void apply(const AliasChange &change);

    QStringList m_libraries;
    QString m_currentLibrary;
    // The aliases the session created: they live with its QTEMP.
    mutable QHash<QString, Alias> m_aliases;
    mutable std::optional<AliasChange> m_aliasChange;
    // What the open transaction changed, to undo latest first.
    QList<AliasChange> m_transactionUndo;
};
