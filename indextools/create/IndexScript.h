#pragma once

#include "clientshell/IdxListRow.h"

#include <QList>
#include <QString>
#include <QStringList>

// The SQL of index definitions: the CREATE statement of a row and the lines of the
// creation script written into a source member (records of 80 characters).
class IndexScript
{
public:
    // Positions of an IdxListRow's sub-items.
    enum SubItem { IndexLibrary, Description, FileLibrary, File, TypeCode, KeyList, DistinctCount, SubItemCount };

    // "CREATE ENCODED VECTOR INDEX " for "E", "CREATE UNIQUE INDEX " for "U",
    // "CREATE UNIQUE WHERE NOT NULL INDEX " for "N", else "CREATE INDEX ".
    static QString createPrefix(const QString &typeCode);
    // The one-line CREATE statement of a row, every value trimmed.
    static QString GenSql(const IdxListRow &row);
    // The first 50 characters of the trimmed description: the index's comment.
    static QString comment(const IdxListRow &row);

    // The next piece of a key list from `position` (1-based, advanced past the
    // piece): the whole rest when it has at most 79 characters, else the longest
    // start that ends at a blank or comma within 79 characters, else the first 79.
    // Empty at the end of the text.
    static QString Get80(const QString &text, int &position);

    // The script of the rows under the category heading; with `includeDrops` each
    // CREATE is preceded by its DROP INDEX.
    static QStringList lines(const QString &category, const QList<IdxListRow> &rows, bool includeDrops);

    static constexpr int recordLength = 80;
    // The most an index's description (its comment) holds.
    static constexpr int descriptionLength = 50;

private:
    static QStringList rowLines(const IdxListRow &row, bool includeDrops);
};
