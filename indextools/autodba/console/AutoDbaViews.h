#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The views of the autonomic DBA console: the eight advice categories with their
// host tables, and the SQL and layout file of every view node. The layout file name
// of the view shown is the console's key for the kind of view (compared exactly).
namespace AutoDbaViews {

struct Category
{
    QString node;     // tree text
    QString msgcat;   // MSGCAT code
    QString table;    // host table
    QString orderKey; // sort after ADVBENEFIT
    QString layout;   // layout file
};

// In the order of the tree.
const QList<Category> &categories();
// The category whose tree text or layout file is given; nullptr for none.
const Category *categoryByNode(const QString &node);
const Category *categoryByLayout(const QString &layout);

struct View
{
    QString layout;
    QString sql;
    bool checkBoxes = false;
    QString privilege;    // empty: none
    QString refusal;
};

QString adviceLayout(); // AutoDBA.dlo
QString thresholdsLayout();
QString permissionsLayout();
QString intervalsLayout();
QString otherLayout();
QString filtersLayout();
QString scheduledActionsLayout();
QString actionLogLayout();
QString errorLogLayout();

QString allAdvisedSql();
QString implementedSql();
QString categorySql(const Category &category, bool implemented);

// The view a node of the tree shows, by its text and its parent's text; false when
// the node is no view node.
bool viewOf(const QString &node, const QString &parent, View *view);

// The select that counts all advice of the view's kind, from the grid's layout file
// and SQL text, whatever the row limit and any subset.
QString adviceCountSql(const QString &layout, const QString &gridSql);

// The distinct columns of a view: those of the fixed list that the layout defines.
QStringList distinctColumns(const QStringList &layoutColumns);

} // namespace AutoDbaViews
