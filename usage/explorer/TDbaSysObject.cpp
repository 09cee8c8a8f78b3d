/*
 * Turns host result sets into tree children and list-view rows. LoadChildrenFromSql and
 * LoadChildrenFromProgram run a query or a program call and hand the results to addChildren, which
 * calls the virtual AddChild once per row between beginChildren and endChildren; the base AddChild
 * adds nothing. listRows and listIndexes clear the view, set its columns and add one row per
 * result row or per index group. Each row's texts come from rowValues, where TypeText and KeysText
 * stand for derived values rather than result columns.
 */
#include "usage/explorer/TDbaSysObject.h"

#include "clientshell/widgets/TMSTreeNode.h"
#include "hostaccess/HostQuery.h"
#include "hostaccess/TBsResults.h"
#include "usage/explorer/IndexGroups.h"
#include "usage/explorer/ResultValues.h"

#include <QHash>

const QString TDbaSysObject::TypeText = QStringLiteral("*TYPE");
const QString TDbaSysObject::KeysText = QStringLiteral("*KEYS");

void TDbaSysObject::AddChild(const ResultValues &, int)
{
}

QString TDbaSysObject::ReturnIdxType(const QString &attribute, const QString &uniqueness)
{
    // IX with uniqueness U or V gives "Unique index", E gives "EVI index" and any other uniqueness
    // "Index". Any other attribute is looked up in this table and comes back unchanged when
    // unknown, so "SP" stays "SP".
    static const QHash<QString, QString> files = {{QStringLiteral("PF"), QStringLiteral("Physical file")},
                                                  {QStringLiteral("LF"), QStringLiteral("Logical file")},
                                                  {QStringLiteral("TB"), QStringLiteral("SQL table")},
                                                  {QStringLiteral("VW"), QStringLiteral("SQL View")}};
    if (attribute == QLatin1String("IX")) {
        if (uniqueness == QLatin1String("U") || uniqueness == QLatin1String("V"))
            return QStringLiteral("Unique index");
        return uniqueness == QLatin1String("E") ? QStringLiteral("EVI index") : QStringLiteral("Index");
    }
    return files.value(attribute, attribute);
}

// LF, VW and IX each have their own image; every other attribute, known or not, gets the plain
// file image.
int TDbaSysObject::ReturnFileImage(const QString &attribute)
{
    if (attribute == QLatin1String("LF"))
        return LogicalFileImage;
    if (attribute == QLatin1String("VW"))
        return ViewImage;
    return attribute == QLatin1String("IX") ? IndexImage : FileImage;
}

bool TDbaSysObject::LoadChildrenFromSql(const QString &sql)
{
    return addChildren(*HostQuery::select(System, sql));
}

bool TDbaSysObject::LoadChildrenFromProgram(const QString &program, const QString &library,
                                            TBsDescriptor *parameters)
{
    return addChildren(*HostQuery::call(System, program, *parameters, library));
}

// The rows that came are added even when the call then failed.
bool TDbaSysObject::addChildren(const TBsResults &results)
{
    // Updates stay off until every row is added, so the tree repaints once rather than once per
    // child.
    TreeNode->treeWidget()->setUpdatesEnabled(false);
    beginChildren();
    const ResultValues values(results);
    for (int row = 0; row < results.rowCount(); ++row)
        AddChild(values, row);
    endChildren();
    TreeNode->treeWidget()->setUpdatesEnabled(true);
    return !results.callFailed();
}

QStringList TDbaSysObject::rowValues(const TBsResults &results, int row, const QStringList &values,
                                     const QString &keys) const
{
    QStringList texts;
    for (const QString &value : values) {
        // Marker entries are resolved before the column lookup; every other entry is read as a
        // column name of this row.
        if (value == TypeText)
            texts << ReturnIdxType(results.GetValue(QStringLiteral("DBXATR"), row),
                                   results.GetValue(QStringLiteral("DBXUNQ"), row));
        else if (value == KeysText)
            texts << keys;
        else
            texts << results.GetValue(value, row);
    }
    return texts;
}

void TDbaSysObject::listRows(const QString &sql, const QList<ExploreColumns::Column> &columns,
                             const QStringList &values)
{
    ClearView();
    setColumns(columns);
    const auto results = select(sql);
    for (int row = 0; row < results->rowCount(); ++row)
        addRow(rowValues(*results, row, values, QString()),
               ReturnFileImage(results->GetValue(QStringLiteral("DBXATR"), row)));
}

void TDbaSysObject::listIndexes(const QString &sql, const QList<ExploreColumns::Column> &columns,
                                const QStringList &values, const QString &nameColumn, const QString &libraryColumn)
{
    ClearView();
    setColumns(columns);
    const auto results = select(sql);
    const auto value = [&](const QString &column, int row) { return results->GetValue(column, row); };
    // Each group gives one list row, with its values and image from the group's last result row
    // and its keys text from the group.
    for (const IndexGroups::Group &group : IndexGroups::group(results->rowCount(), value, nameColumn, libraryColumn))
        addRow(rowValues(*results, group.lastRow, values, group.keys),
               ReturnFileImage(results->GetValue(QStringLiteral("DBXATR"), group.lastRow)));
}
