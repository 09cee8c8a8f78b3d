#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>

// What explains read of a job's schema, kept from one explain to the next while it
// holds: the library that holds a name, the views' definitions, a library table's
// columns and whether it has a partial index, the libraries' files. Its keeper says
// what it rests on (the definitions of the host and of the job, the job's libraries and
// library list); an explain in a transaction of the job's own neither reads nor keeps it.
class SchemaCache
{
public:
    // Forgets what was kept unless it was kept on `basis`.
    void restOn(const QString &basis)
    {
        if (basis == m_basis)
            return;
        *this = SchemaCache();
        m_basis = basis;
    }

    QHash<QString, QString> libraries;           // a name -> its library (empty: none)
    std::optional<QHash<QString, QString>> views; // "LIB.NAME" -> its definition
    QHash<QString, QStringList> columns;         // "LIB.FILE" -> its columns
    QHash<QString, bool> partialIndexes;         // "LIB.FILE" -> whether it has one
    QHash<QString, QString> files;               // a schema, upper case -> its file

private:
    QString m_basis;
};
