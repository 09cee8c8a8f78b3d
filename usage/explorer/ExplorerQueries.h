#pragma once

#include <QString>

// The selects of the database explorer over the host's database cross-reference files.
// Names go in through the SQL literal helper; `kinds` is a list of quoted attributes
// that the explorer itself holds, such as "'PF','TB'".
class ExplorerQueries
{
public:
    // The files of a library whose attribute is one of `kinds` (quoted, comma-separated).
    static QString filesOf(const QString &library, const QString &kinds);
    // The fields of a file, with their key order, by position.
    static QString fieldsOfList(const QString &library, const QString &fieldFile);
    // The fields of a file for its Fields view.
    static QString fieldsOfFile(const QString &library, const QString &file);
    // The catalogue row of one file.
    static QString fileMetadata(const QString &library, const QString &file);
    // The catalogue row of one field, with its key order.
    static QString fieldMetadata(const QString &library, const QString &fieldFile, const QString &field);
    // Every index and keyed file over the files of a library, one row per key field.
    static QString libraryIndexes(const QString &library);
    // As libraryIndexes, for the files of the given attributes.
    static QString fileListIndexes(const QString &library, const QString &kinds);
    // The indexes and keys over one file.
    static QString fileIndexes(const QString &library, const QString &file);
    // The indexes and keyed files that have the field as a key, one row per key field.
    static QString fieldIndexes(const QString &library, const QString &fieldFile, const QString &field);
    // The logical files and views of a library.
    static QString libraryViews(const QString &library);
    // The logical files and views built over one file.
    static QString fileViews(const QString &library, const QString &file);
    // The logical files and views built over a field's file that hold the field.
    static QString fieldViews(const QString &library, const QString &fieldFile, const QString &field);
    // The files built over the files of a library.
    static QString libraryDependents(const QString &library);
    // The files built over a physical file or table.
    static QString physicalFileDependents(const QString &library, const QString &file);
    // The physical files a logical file, view or index is built over, in the columns of the other dependent-file queries.
    static QString logicalFileBases(const QString &library, const QString &file);
    // The files built over a field's file that hold the field.
    static QString fieldDependents(const QString &library, const QString &fieldFile, const QString &field);
};
