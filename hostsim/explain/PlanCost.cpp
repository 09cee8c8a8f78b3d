#include "hostsim/explain/PlanCost.h"

#include "hostsim/explain/MachineCosts.h"
#include "hostsim/explain/TableStatistics.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <limits>

using namespace ExplainRecipes;
using namespace MachineCosts;

namespace {

constexpr double Unbounded = std::numeric_limits<double>::infinity();

// A search of a common table's or subquery's result through an index built for it: its
// keys are not counted, so an equal key is taken to find a tenth of its rows, a range
// a quarter.
constexpr double ResultRowsPerKey = 10;

bool startsWith(const QString &detail, const char *words)
{
    return detail.startsWith(QLatin1String(words));
}

// NaN (infinite rows of an empty loop) counts as unbounded.
double product(double a, double b)
{
    const double value = a * b;
    return std::isnan(value) ? Unbounded : value;
}

struct Constraint
{
    QString column;
    bool equality;
};

QList<Constraint> constraintsOf(const QStringList &texts)
{
    static const QRegularExpression form(QStringLiteral("^(\\w+)\\s*(=|>|<|>=|<=|IS|IN)"));
    QList<Constraint> list;
    for (const QString &text : texts) {
        const QRegularExpressionMatch match = form.match(text.trimmed());
        if (match.hasMatch())
            list.append({match.captured(1).toUpper(), match.captured(2) == QLatin1String("=")});
    }
    return list;
}

} // namespace

PlanCost::PlanCost(TableStatistics &statistics, const StatementTables &tables, QList<TableRef> opened)
    : m_statistics(statistics)
    , m_tables(tables)
    , m_opened(std::move(opened))
{
}

double PlanCost::estimate(const QList<PlanNode> &plan)
{
    m_plan = plan;
    m_loops.clear();
    m_rows.clear();
    m_results.clear();
    m_valueSensitive = false;
    return query(0).seconds;
}

const PlanCost::Loop *PlanCost::loop(int node) const
{
    const auto found = m_loops.constFind(node);
    return found == m_loops.constEnd() ? nullptr : &*found;
}

QList<PlanNode> PlanCost::children(int parent) const
{
    QList<PlanNode> list;
    for (const PlanNode &node : m_plan) {
        if (node.parent == parent && node.id != parent)
            list.append(node);
    }
    return list;
}

// The lines under `parent`, in SQLite's order; `recursion` names the recursive common
// table whose step this is.
PlanCost::QueryCost PlanCost::query(int parent, const QString &recursion)
{
    static const QRegularExpression subquery(QStringLiteral("^(?:CORRELATED )?(?:SCALAR|LIST) SUBQUERY(?: \\d+)?$"));
    QueryCost cost;
    double perRow = 0; // correlated subqueries
    int sorts = 0;
    bool compound = false;
    double compoundRows = 0;
    for (const PlanNode &node : children(parent)) {
        const QString &detail = node.detail;
        if (startsWith(detail, "SCAN ") || startsWith(detail, "SEARCH ")) {
            const Loop each = loopOf(node, recursion);
            m_loops.insert(node.id, each);
            add(cost, each);
        } else if (startsWith(detail, "COMPOUND QUERY") || startsWith(detail, "MERGE (")) {
            compound = true;
            for (const PlanNode &part : children(node.id)) {
                const QueryCost each = query(part.id, recursion);
                compoundRows += each.rows;
                cost.seconds += each.seconds;
                cost.readsWhole = cost.readsWhole || each.readsWhole;
            }
        } else if (startsWith(detail, "MULTI-INDEX OR")) {
            add(cost, eitherIndex(node, recursion));
        } else if (subquery.match(detail).hasMatch()) {
            const QueryCost sub = query(node.id);
            m_rows.insert(node.id, sub.rows);
            (startsWith(detail, "CORRELATED ") && sub.readsWhole ? perRow : cost.seconds) += sub.seconds;
        } else if (startsWith(detail, "MATERIALIZE ") || startsWith(detail, "CO-ROUTINE ")) {
            const QString name = detail.mid(detail.indexOf(u' ') + 1).toUpper();
            const QueryCost result = commonResult(node, name);
            m_results.insert(name, result.rows);
            cost.seconds += result.seconds;
        } else if (startsWith(detail, "USE TEMP B-TREE FOR ")) {
            ++sorts;
        }
    }
    if (compound)
        cost.rows = compoundRows;
    cost.seconds += product(std::max(1.0, cost.rows), perRow) + sorts * sortSeconds(cost.rows);
    m_rows.insert(parent, cost.rows);
    return cost;
}

// A loop inside the loops so far: read whole, it is read for every row they give.
void PlanCost::add(QueryCost &cost, const Loop &loop) const
{
    cost.seconds += loop.buildSeconds + (loop.keyed ? loop.passSeconds : product(cost.rows, loop.passSeconds));
    cost.rows = product(cost.rows, loop.selected);
    cost.readsWhole = cost.readsWhole || !loop.keyed;
}

// A common table or subquery whose rows the query then reads; a recursive one runs its
// step once for every row it may give.
PlanCost::QueryCost PlanCost::commonResult(const PlanNode &node, const QString &name)
{
    const QList<PlanNode> parts = children(node.id);
    const auto step = std::find_if(parts.begin(), parts.end(),
                                   [](const PlanNode &part) { return part.detail == QLatin1String("RECURSIVE STEP"); });
    if (step == parts.end()) {
        const QueryCost result = query(node.id);
        return result;
    }
    QueryCost result;
    for (const PlanNode &part : parts) {
        if (part.detail == QLatin1String("SETUP"))
            result.seconds += query(part.id).seconds;
    }
    const QueryCost each = query(step->id, name);
    const std::optional<double> bound = m_tables.commonTableBound(name);
    result.rows = bound ? *bound : Unbounded;
    result.seconds += product(result.rows, each.seconds + ScanSecondsPerRow);
    m_rows.insert(node.id, result.rows);
    return result;
}

// MULTI-INDEX OR: one search for each of its terms, their rows together.
PlanCost::Loop PlanCost::eitherIndex(const PlanNode &node, const QString &recursion)
{
    Loop either;
    either.keyed = true;
    for (const PlanNode &term : children(node.id)) {
        for (const PlanNode &search : children(term.id)) {
            const Loop each = loopOf(search, recursion);
            either.selected += each.selected;
            either.passSeconds += each.passSeconds;
            either.buildSeconds += each.buildSeconds;
            either.keyed = either.keyed && each.keyed;
        }
    }
    return either;
}

// What a name of the plan may read: a name the statement gives may stand for more than
// one thing (a correlation name that a common table also has), or read like what SQLite
// writes itself (a list of values).
QList<PlanCost::Named> PlanCost::objectsOf(const QString &name, const QString &recursion) const
{
    QList<Named> found;
    const QString upper = name.toUpper();
    const QString common = m_tables.commonTableOf(upper);
    if (!recursion.isEmpty() && (upper == recursion || common == recursion))
        found.append({Object::Queue, 1});
    const auto result = m_results.constFind(m_results.contains(upper) ? upper : common);
    if (result != m_results.constEnd())
        found.append({Object::Result, *result});
    if (const std::optional<double> rows = m_tables.functionRows(upper))
        found.append({Object::Function, *rows});
    if (m_tables.resolve(name).isValid())
        found.append({Object::Table, 0});
    if (!found.isEmpty() || !upper.contains(QLatin1String("CONSTANT ROW")))
        return found;
    static const QRegularExpression constants(QStringLiteral("^(?:CONSTANT ROW|(\\d+) CONSTANT ROWS)$"));
    const QRegularExpressionMatch match = constants.match(upper);
    if (match.hasMatch())
        found.append({Object::Constants, match.captured(1).isEmpty() ? 1.0 : match.captured(1).toDouble()});
    return found;
}

// The loop of a SCAN or SEARCH line: of the longest start of its name part that names
// something (names may hold blanks), the costliest reading.
PlanCost::Loop PlanCost::loopOf(const PlanNode &node, const QString &recursion)
{
    const qsizetype verb = node.detail.indexOf(u' ');
    const QString rest = node.detail.mid(verb + 1);
    // Where what SQLite writes after a name may start.
    QList<qsizetype> nameEnds{rest.size()};
    for (const char *after : {" USING ", " VIRTUAL TABLE ", " LEFT-JOIN"}) {
        for (qsizetype at = rest.indexOf(QLatin1String(after)); at > 0; at = rest.indexOf(QLatin1String(after), at + 1))
            nameEnds.append(at);
    }
    std::sort(nameEnds.begin(), nameEnds.end(), std::greater<>());
    for (const qsizetype nameEnd : std::as_const(nameEnds)) {
        const QList<Named> objects = objectsOf(rest.left(nameEnd), recursion);
        if (objects.isEmpty())
            continue;
        Loop costliest;
        for (const Named &object : objects) {
            const Loop each = loopOver(object, node.detail.left(verb), rest, nameEnd);
            if (each.selected > costliest.selected
                || (each.selected == costliest.selected && each.passSeconds >= costliest.passSeconds))
                costliest = each;
        }
        return costliest;
    }
    Loop unknown;
    unknown.line = read(node.detail);
    unknown.tableRows = double(m_statistics.rowCount(largestOpened()));
    unknown.selected = unknown.tableRows;
    unknown.passSeconds = unknown.tableRows * ScanSecondsPerRow;
    return unknown;
}

PlanCost::Loop PlanCost::loopOver(const Named &object, const QString &verb, const QString &rest, qsizetype nameEnd)
{
    Loop loop;
    loop.line = read(verb + QStringLiteral(" T") + rest.mid(nameEnd));
    loop.line.table = rest.left(nameEnd);
    if (object.object == Object::Table) {
        loop.table = m_tables.resolve(loop.line.table);
        return tableLoop(loop);
    }
    const double rows = object.rows;
    loop.tableRows = rows;
    if (object.object == Object::Result && loop.line.shape == Shape::TemporaryIndex) {
        // Searched through an index built over the result.
        const bool range = std::any_of(loop.line.constraints.cbegin(), loop.line.constraints.cend(),
                                       [](const QString &each) { return !each.contains(u'='); });
        loop.buildSeconds = rows * BuildSecondsPerRow;
        loop.selected = std::max(1.0, rows / (range ? 4 : ResultRowsPerKey));
        loop.passSeconds = ProbeSeconds + loop.selected * FetchSecondsPerRow;
        loop.keyed = true;
        return loop;
    }
    loop.selected = rows;
    loop.passSeconds = rows * ScanSecondsPerRow;
    return loop;
}

PlanCost::Loop PlanCost::tableLoop(Loop loop)
{
    const TableRef &table = loop.table;
    QStringList equal;
    QString range;
    for (const Constraint &constraint : constraintsOf(loop.line.constraints)) {
        if (!range.isEmpty())
            break;
        if (constraint.equality)
            equal << constraint.column;
        else
            range = constraint.column;
    }
    // The figures it may ask for, counted (or found kept) together.
    QList<QStringList> keySets{equal};
    for (const QString &column : m_tables.testedColumns(table, true)) {
        if (m_tables.testedForEquality(table, column))
            keySets.append({column});
    }
    m_statistics.countKeys(table, keySets);
    loop.tableRows = double(m_statistics.rowCount(table));
    // Each value of an IN list is searched for on its own.
    double lists = 1;
    for (const QString &column : std::as_const(equal))
        lists *= std::max(1, m_tables.inListValues(table, column));
    switch (loop.line.shape) {
    case Shape::IndexOrder:
        loop.selected = selection(table);
        loop.passSeconds = loop.tableRows * ScanSecondsPerRow * 1.5;
        break;
    case Shape::TemporaryIndex:
        loop.keyed = true;
        loop.buildSeconds = loop.tableRows * BuildSecondsPerRow;
        loop.selected = lists * std::max(1.0, m_statistics.rowsPerKey(table, equal) / (range.isEmpty() ? 1 : 4));
        loop.passSeconds = lists * ProbeSeconds + loop.selected * FetchSecondsPerRow;
        break;
    case Shape::IndexSearch:
    case Shape::KeySearch:
        loop.keyed = true;
        loop.selected = lists * searchRows(loop, equal, range);
        loop.passSeconds = lists * ProbeSeconds + loop.selected * FetchSecondsPerRow;
        break;
    default: // read whole, for every row of the loops outside it
        loop.selected = selection(table);
        loop.passSeconds = loop.tableRows * ScanSecondsPerRow;
        break;
    }
    return loop;
}

// The rows one search gives: those sharing the equal keys, a quarter of them for a
// range; a range on the leading key that the statement bounds by literals is counted.
double PlanCost::searchRows(const Loop &loop, const QStringList &equal, const QString &range)
{
    const TableRef &table = loop.table;
    const double perKey = std::max(1.0, m_statistics.rowsPerKey(table, equal) / (range.isEmpty() ? 1 : 4));
    if (range.isEmpty() || !equal.isEmpty())
        return perKey;
    const QString column = range == QLatin1String("ROWID") ? m_statistics.index(table, QString()).keys.value(0) : range;
    m_valueSensitive = m_valueSensitive || m_tables.matchedByPattern(table, column);
    const std::optional<StatementTables::Range> bounds = m_tables.rangeOf(table, column);
    if (column.isEmpty() || !bounds)
        return perKey;
    const qint64 counted = m_statistics.rowsWithin(table, column, bounds->low, bounds->high, MostRangeRowsCounted + 1);
    if (counted < 0 || counted > MostRangeRowsCounted)
        return std::max(perKey, double(MostRangeRowsCounted + 1));
    m_valueSensitive = true;
    return std::max(1.0, double(counted));
}

// The rows a read of the whole table keeps: those of one key when a column is
// compared with a value for equality, else a quarter when any column is.
double PlanCost::selection(const TableRef &table)
{
    const double rows = double(m_statistics.rowCount(table));
    const QStringList tested = m_tables.testedColumns(table, true);
    if (tested.isEmpty())
        return rows;
    for (const QString &column : tested) {
        if (m_tables.testedForEquality(table, column))
            return m_statistics.rowsPerKey(table, {column});
    }
    return std::max(rows > 0 ? 1.0 : 0.0, rows / 4);
}

TableRef PlanCost::largestOpened()
{
    TableRef largest;
    qint64 most = -1;
    for (const TableRef &table : m_opened.isEmpty() ? m_tables.tables() : m_opened) {
        const qint64 rows = m_statistics.rowCount(table);
        if (rows > most) {
            most = rows;
            largest = table;
        }
    }
    return largest;
}
