#pragma once

#include <QList>
#include <QString>

// The columns each view of the explorer shows in its list.
class ExploreColumns
{
public:
    struct Column
    {
        QString title;
        int width = DefaultWidth;
        bool operator==(const Column &other) const = default;
    };
    static constexpr int DefaultWidth = 80;
    static constexpr int LastWidth = 200;

    // The children of any node: a third of the list for the captions.
    static QList<Column> children(int listWidth);
    // One untitled column as wide as the list.
    static QList<Column> noInformation(int listWidth);
    static QList<Column> files();
    static QList<Column> fields();
    static QList<Column> metadata(int listWidth);
    // Indexes of a library or a file list, with the file each is built over.
    static QList<Column> indexesWithFiles();
    // Indexes of a file or a field.
    static QList<Column> indexes();
    // Views of a library, file or field.
    static QList<Column> views();
    static QList<Column> libraryDependents();
    static QList<Column> fileDependents();
    static QList<Column> fieldDependents();
};
