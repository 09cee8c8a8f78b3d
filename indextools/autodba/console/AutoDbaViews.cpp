/*
 * Holds the console's catalog of views. Each tree node maps to a layout file and the SQL statement
 * that fills the grid, and configuration, filter and schedule views also carry a flag, a privilege
 * code and a refusal message. viewOf resolves a node first as an advice category, accepted only
 * under All advised or Implemented advice, and otherwise from the fixed list. adviceCountSql
 * derives the status bar's count statement from a view's layout and SQL, and distinctColumns picks
 * the key columns that a layout defines. Grid and count statements share the advised and
 * implemented conditions, so their rows agree.
 */
#include "indextools/autodba/console/AutoDbaViews.h"

namespace AutoDbaViews {

namespace {

// ACTDONE values N and M count as advised, and every other value as implemented, so the two
// conditions are exact complements.
const QString advisedCondition = QStringLiteral("ACTDONE IN ('N','M')");
const QString implementedCondition = QStringLiteral("ACTDONE NOT IN ('N','M')");

const QString cfgRefusal = QStringLiteral(
    "You are not authorized to configure Autonomic DBA settings. Contact your administrator for authorization.");
const QString filterRefusal = QStringLiteral(
    "You are not authorized to configure Autonomic DBA filters. Contact your administrator for authorization.");
const QString schedRefusal = QStringLiteral(
    "You are not authorized to schedule Autonomic DBA commands. Contact your administrator for authorization.");

// A fixed view, keyed by its parent's text together with its own text.
struct Node
{
    QString parent;
    QString node;
    View view;
};

// Built afresh on each call rather than cached; viewOf scans it in order.
QList<Node> fixedViews()
{
    const QString cfg = QStringLiteral("AUTOCFG");
    const QString configure = QStringLiteral("Configure Autonomic DBA");
    const QString viewAdvice = QStringLiteral("View advice");
    // The ykconfig views split CPROPERTY into ranges: 100 to 299 permissions, 300 to 499
    // thresholds, 500 to 599 intervals, 900 to 999 miscellaneous settings. All four use AUTOCFG
    // with cfgRefusal, and the third field is true only for Permissions and Miscellaneous
    // settings.
    return {
        {viewAdvice, QStringLiteral("All advised"), {adviceLayout(), allAdvisedSql()}},
        {viewAdvice, QStringLiteral("Implemented advice"), {adviceLayout(), implementedSql()}},
        {viewAdvice, QStringLiteral("View undone actions"),
         {adviceLayout(), QStringLiteral("SELECT * FROM YKADVICEV WHERE ACTDONE = 'U' ORDER BY ADVBENEFIT, ACTTIME DESC")}},
        {viewAdvice, QStringLiteral("View external advice"),
         {adviceLayout(), QStringLiteral("SELECT * FROM YKADVICEV WHERE ACTDONE = 'M' ORDER BY ADVBENEFIT, ACTTIME DESC")}},
        {configure, QStringLiteral("Thresholds"),
         {thresholdsLayout(),
          QStringLiteral("SELECT CPROPERTY, INTEGER(CVALUE) AS CVALUE, CDESCR FROM ykconfig WHERE CPROPERTY between 300 AND 499"),
          false, cfg, cfgRefusal}},
        {configure, QStringLiteral("Permissions"),
         {permissionsLayout(),
          QStringLiteral("SELECT CPROPERTY, CVALUE, CDESCR FROM ykconfig WHERE CPROPERTY between 100 AND 299 ORDER BY CPROPERTY"),
          true, cfg, cfgRefusal}},
        {configure, QStringLiteral("Intervals"),
         {intervalsLayout(),
          QStringLiteral("SELECT CPROPERTY, INTEGER(CVALUE) AS CVALUE, CDESCR FROM ykconfig WHERE CPROPERTY between 500 AND 599"),
          false, cfg, cfgRefusal}},
        {configure, QStringLiteral("Miscellaneous settings"),
         {otherLayout(), QStringLiteral("SELECT CPROPERTY, CVALUE, CDESCR FROM ykconfig WHERE CPROPERTY BETWEEN 900 AND 999 "),
          true, cfg, cfgRefusal}},
        {QStringLiteral("Filters"), QStringLiteral("Work with filters"),
         {filtersLayout(), QStringLiteral("SELECT * FROM ykexclude ORDER BY STAGE DESC, LIBRARY ASC"), false,
          QStringLiteral("AUTOFILTER"), filterRefusal}},
        {QStringLiteral("Schedule"), QStringLiteral("View scheduled actions"),
         {scheduledActionsLayout(), QStringLiteral("SELECT * FROM YKSCDCOLV"), false, QStringLiteral("AUTOSCHED"),
          schedRefusal}},
        {QStringLiteral("Logs"), QStringLiteral("View action log"),
         {actionLogLayout(), QStringLiteral("SELECT * FROM ykActLogV ORDER BY ACTIONTIME DESC")}},
        {QStringLiteral("Logs"), QStringLiteral("View error log"),
         {errorLogLayout(), QStringLiteral("SELECT * FROM ykErrorLog ORDER BY ERRORTIME DESC")}},
    };
}

} // namespace

const QList<Category> &categories()
{
    // Each entry lists the node text, msgcat, table, the order key appended after ADVBENEFIT, and
    // the layout file. The node texts become the tree's category nodes, and the layouts identify
    // category views in adviceCountSql.
    static const QList<Category> list = {
        {QStringLiteral("Create index"), QStringLiteral("*CRTINDEX"), QStringLiteral("YKCRTINDEX"),
         QStringLiteral("TIMESADV DESC"), QStringLiteral("AUTODBA_CreateIndex.dlo")},
        {QStringLiteral("Unused index"), QStringLiteral("*UNUSEDIDX"), QStringLiteral("YKUNUSEDIX"),
         QStringLiteral("UNUSEDDAYS DESC"), QStringLiteral("AUTODBA_UnusedIndex.dlo")},
        {QStringLiteral("Select/Omit index"), QStringLiteral("*SOINDEX"), QStringLiteral("YKSLTOMTIX"),
         QStringLiteral("PERCENT DESC"), QStringLiteral("AUTODBA_SelectOmitIndex.dlo")},
        {QStringLiteral("Duplicate index"), QStringLiteral("*DUPEINDEX"), QStringLiteral("YKDUPIX"),
         QStringLiteral("BASETYPE"), QStringLiteral("AUTODBA_DuplicateIndex.dlo")},
        {QStringLiteral("Convert to 1TB index"), QStringLiteral("*FOURGBIDX"), QStringLiteral("YK1TBIX"),
         QStringLiteral("PERCENTILE DESC"), QStringLiteral("AUTODBA_1TBIndex.dlo")},
        {QStringLiteral("Recreate large page index"), QStringLiteral("*PGSZINDEX"), QStringLiteral("YKLARGEPG"),
         QStringLiteral("TOTALRDACT DESC"), QStringLiteral("AUTODBA_LargePageIndex.dlo")},
        {QStringLiteral("Clustered index"), QStringLiteral("*RGZINDEX"), QStringLiteral("YKCLUSTER"),
         QStringLiteral("TOTALRDACT DESC"), QStringLiteral("AUTODBA_ClusteredIndex.dlo")},
        {QStringLiteral("Forced access path"), QStringLiteral("*FRCINDEX"), QStringLiteral("YKFRCACPTH"),
         QStringLiteral("READACTCLC DESC"), QStringLiteral("AUTODBA_ForcedAccessPathIndex.dlo")},
    };
    return list;
}

const Category *categoryByNode(const QString &node)
{
    // Returns a pointer into the static list, which stays valid for the program's life; nullptr
    // when no node matches.
    for (const Category &category : categories()) {
        if (category.node == node)
            return &category;
    }
    return nullptr;
}

const Category *categoryByLayout(const QString &layout)
{
    // The layout comparison is exact and case-sensitive, so a layout name must be spelt as in the
    // list.
    for (const Category &category : categories()) {
        if (category.layout == layout)
            return &category;
    }
    return nullptr;
}

QString adviceLayout() { return QStringLiteral("AutoDBA.dlo"); }
QString thresholdsLayout() { return QStringLiteral("AUTODBA_THRESHOLDS.DLO"); }
QString permissionsLayout() { return QStringLiteral("AUTODBA_PERMISSIONS.DLO"); }
QString intervalsLayout() { return QStringLiteral("AUTODBA_INTERVALS.DLO"); }
QString otherLayout() { return QStringLiteral("AUTODBA_OTHER.DLO"); }
QString filtersLayout() { return QStringLiteral("AUTODBA_FILTERS.dlo"); }
QString scheduledActionsLayout() { return QStringLiteral("AUTODBA_ScheduledActions.dlo"); }
QString actionLogLayout() { return QStringLiteral("AUTODBA_ActionLog.DLO"); }
QString errorLogLayout() { return QStringLiteral("AUTODBA_ErrorLog.DLO"); }

QString allAdvisedSql()
{
    // Gives SELECT * FROM YKADVICEV WHERE ACTDONE IN ('N','M') ORDER BY ADVBENEFIT.
    return QStringLiteral("SELECT * FROM YKADVICEV WHERE ") + advisedCondition + QStringLiteral(" ORDER BY ADVBENEFIT");
}

QString implementedSql()
{
    return QStringLiteral("SELECT * FROM YKADVICEV WHERE ") + implementedCondition
           + QStringLiteral(" ORDER BY ADVBENEFIT, ACTTIME DESC");
}

QString categorySql(const Category &category, bool implemented)
{
    // For Create index when advised, this gives SELECT * FROM YKCRTINDEX WHERE ACTDONE IN
    // ('N','M') ORDER BY ADVBENEFIT, TIMESADV DESC; the implemented form puts ACTTIME DESC before
    // the order key.
    return QStringLiteral("SELECT * FROM ") + category.table + QStringLiteral(" WHERE ")
           + (implemented ? implementedCondition + QStringLiteral(" ORDER BY ADVBENEFIT, ACTTIME DESC, ")
                          : advisedCondition + QStringLiteral(" ORDER BY ADVBENEFIT, "))
           + category.orderKey;
}

bool viewOf(const QString &node, const QString &parent, View *view)
{
    // Categories are tried first, so a category node under any other parent is refused rather than
    // looked up among the fixed views.
    if (const Category *category = categoryByNode(node)) {
        if (parent != QLatin1String("All advised") && parent != QLatin1String("Implemented advice"))
            return false;
        *view = {category->layout, categorySql(*category, parent == QLatin1String("Implemented advice"))};
        return true;
    }
    // A fixed view must match on both texts, because the same child text can sit under different
    // roots.
    for (const Node &candidate : fixedViews()) {
        if (candidate.node == node && candidate.parent == parent) {
            *view = candidate.view;
            return true;
        }
    }
    return false;
}

QString adviceCountSql(const QString &layout, const QString &gridSql)
{
    QString text = QStringLiteral("SELECT COUNT(*) AS TTLADVICE FROM YKADVICEV");
    QString joiner = QStringLiteral(" AND ");
    // For the general advice layout nothing has been added yet, so the condition must open with
    // WHERE. A category layout adds its WHERE MSGCAT test, and the condition then follows with
    // AND.
    if (layout == adviceLayout())
        joiner = QStringLiteral(" WHERE ");
    else if (const Category *category = categoryByLayout(layout))
        text += QStringLiteral(" WHERE MSGCAT = '") + category->msgcat + u'\'';
    // The conditions are checked in order, and the first one found in the grid SQL wins. "ACTDONE
    // NOT IN" does not contain "ACTDONE IN", so the first two never both match. For example, the
    // Create index advised view yields ... FROM YKADVICEV WHERE MSGCAT = '*CRTINDEX' AND ACTDONE
    // IN ('N','M').
    static const QList<std::pair<QString, QString>> conditions = {
        {QStringLiteral("ACTDONE IN"), advisedCondition},
        {QStringLiteral("ACTDONE NOT IN"), implementedCondition},
        {QStringLiteral("ACTDONE = 'U'"), QStringLiteral("ACTDONE = 'U'")},
        {QStringLiteral("ACTDONE = 'M'"), QStringLiteral("ACTDONE = 'M'")},
    };
    for (const auto &[found, condition] : conditions) {
        if (gridSql.contains(found))
            return text + joiner + condition;
    }
    // A grid statement holding none of these conditions, such as a log view's, gets a count
    // filtered at most by category.
    return text;
}

QStringList distinctColumns(const QStringList &layoutColumns)
{
    // Key columns come in a fixed order, each only if the layout defines it. LIBRARY, OBJECT and
    // STAGE are taken only when ACTIONTYPE is defined, so a layout with ADVID, LIBRARY and STAGE
    // but no ACTIONTYPE yields only ADVID.
    QStringList columns;
    const auto addIfDefined = [&](const QString &name) {
        if (layoutColumns.contains(name))
            columns << name;
    };
    addIfDefined(QStringLiteral("ACTIONTIME"));
    addIfDefined(QStringLiteral("ADVID"));
    addIfDefined(QStringLiteral("CPROPERTY"));
    if (layoutColumns.contains(QStringLiteral("ACTIONTYPE"))) {
        for (const char *name : {"ACTIONTYPE", "LIBRARY", "OBJECT", "STAGE"})
            addIfDefined(QLatin1String(name));
    }
    addIfDefined(QStringLiteral("SCHEDULEID"));
    addIfDefined(QStringLiteral("ERRORTIME"));
    return columns;
}

} // namespace AutoDbaViews
