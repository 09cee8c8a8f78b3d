#pragma once

#include <QString>
#include <QStringList>

#include <functional>

// Turns the tokens of a report's statements into host objects for one run: "&FACTS"
// (exactly so written) is the fact table, any other "&name" a generated object
// <DataLibrary>/V<id>, the same token the same object throughout the run. Each new
// object adds the statements that drop it again to the run's clean-up list.
class TokenResolver
{
public:
    // A new host id; -1 when none could be had (the failure has been shown).
    using NewId = std::function<int()>;

    TokenResolver(QString dataLibrary, QString factTable, NewId newId);

    // ResolveTableReference: every token of the statement replaced. New objects add
    // their clean-up statements to `cleanUp`.
    QString ResolveTableReference(const QString &statement, QStringList *cleanUp);
    // MapToken: the name that stands for `token` in `statement`.
    QString MapToken(const QString &token, const QString &statement, QStringList *cleanUp);

    // The generated name most recently created.
    QString LastToken;
    // Entries "token=name" of this run.
    QStringList TokenList;
    // Set when an id could not be had; the statement then holds no object name.
    bool failed() const { return m_failed; }

    // The statements that drop a generated object, chosen by the statement's second
    // blank-separated word.
    static QStringList cleanUpFor(const QString &statement, const QString &name);
    // The token at `start` (an "&"), up to a blank (or other white space), comma,
    // period or ")".
    static QString tokenAt(const QString &statement, int start);

private:
    QString m_dataLibrary;
    QString m_factTable;
    NewId m_newId;
    bool m_failed = false;
};
