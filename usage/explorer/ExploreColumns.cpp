/*
 * Builds the column titles and widths for each explorer list view. Fixed views go through headed,
 * which gives each column the default width and the last one the wide width. The children,
 * no-information and metadata views instead derive their widths from the list width passed in.
 */
#include "usage/explorer/ExploreColumns.h"

#include <QStringList>

namespace {

// Every column 80 wide but the last, which is 200.
QList<ExploreColumns::Column> headed(const QStringList &titles)
{
    QList<ExploreColumns::Column> columns;
    for (const QString &title : titles)
        columns << ExploreColumns::Column{title};
    columns.last().width = ExploreColumns::LastWidth;
    return columns;
}

} // namespace

// The caption column takes a third of the width and the description takes the rest, so the two
// always sum to it exactly: 100 gives 33 and 67.
QList<ExploreColumns::Column> ExploreColumns::children(int listWidth)
{
    return {{QStringLiteral("Explore"), listWidth / 3}, {QStringLiteral("Description"), listWidth - listWidth / 3}};
}

QList<ExploreColumns::Column> ExploreColumns::noInformation(int listWidth)
{
    return {{QString(), listWidth}};
}

QList<ExploreColumns::Column> ExploreColumns::files()
{
    return headed({QStringLiteral("File"), QStringLiteral("Type"), QStringLiteral("Owner"), QStringLiteral("Date"),
                   QStringLiteral("Description")});
}

QList<ExploreColumns::Column> ExploreColumns::fields()
{
    return headed({QStringLiteral("Field"), QStringLiteral("Key"), QStringLiteral("Type"), QStringLiteral("Length"),
                   QStringLiteral("Null capable"), QStringLiteral("Description")});
}

QList<ExploreColumns::Column> ExploreColumns::metadata(int listWidth)
{
    // The item column stays at the default width. The description gets whatever remains only when
    // the list is wider than that, and otherwise a fixed 400: 500 gives 80 and 420, while 60 gives
    // 80 and 400.
    const int rest = listWidth > DefaultWidth ? listWidth - DefaultWidth : 400;
    return {{QStringLiteral("Item"), DefaultWidth}, {QStringLiteral("Description"), rest}};
}

QList<ExploreColumns::Column> ExploreColumns::indexesWithFiles()
{
    // Seven columns, two of them titled Library: one for the index and one for the file it is
    // built over. Keys is the wide last column.
    return headed({QStringLiteral("Index"), QStringLiteral("Library"), QStringLiteral("Type"), QStringLiteral("Date"),
                   QStringLiteral("File"), QStringLiteral("Library"), QStringLiteral("Keys")});
}

QList<ExploreColumns::Column> ExploreColumns::indexes()
{
    return headed({QStringLiteral("Index"), QStringLiteral("Library"), QStringLiteral("Type"), QStringLiteral("Date"),
                   QStringLiteral("Keys")});
}

QList<ExploreColumns::Column> ExploreColumns::views()
{
    return headed({QStringLiteral("File"), QStringLiteral("Library"), QStringLiteral("Type"), QStringLiteral("Date"),
                   QStringLiteral("Description")});
}

QList<ExploreColumns::Column> ExploreColumns::libraryDependents()
{
    return headed({QStringLiteral("Physical file"), QStringLiteral("Library"), QStringLiteral("Dependent file"),
                   QStringLiteral("Library"), QStringLiteral("Type"), QStringLiteral("Date"),
                   QStringLiteral("Description")});
}

QList<ExploreColumns::Column> ExploreColumns::fileDependents()
{
    return headed({QStringLiteral("Dependent file"), QStringLiteral("Library"), QStringLiteral("Type"),
                   QStringLiteral("Date"), QStringLiteral("Description")});
}

QList<ExploreColumns::Column> ExploreColumns::fieldDependents()
{
    // Field dependents reuse the view columns unchanged.
    return views();
}
