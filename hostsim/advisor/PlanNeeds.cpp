/*
 * Turns one statement's SQLite plan into index needs, and models separately what each need costs.
 * read walks the plan tree from its root: each query level gathers its file accesses and whether
 * it sorts, recursing into compound parts and subqueries, and consider turns each access into
 * equality, range and ordering keys. Those keys come either from the statement's tested columns or
 * from the plan line's constraint texts. Plan line texts are parsed once each when a shared
 * ReadLines is given. cost runs later, once the statistics for countedKeys are known, and fills
 * costWithout, benefit and buildSeconds.
 */
#include "hostsim/advisor/PlanNeeds.h"

#include "hostsim/explain/MachineCosts.h"
#include "hostsim/explain/TableStatistics.h"

#include <algorithm>
#include <cmath>

using namespace ExplainRecipes;
using namespace MachineCosts;

namespace {

// An index that only orders rows already selected by another saves about half the work.
constexpr double OrderingBenefit = 0.5;
// Upper bound of a modelled benefit, so no need is ever credited with saving its whole cost.
constexpr double MostBenefit = 0.95;

bool isAsciiWordPart(QChar c)
{
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') || c == u'_';
}

bool isAsciiBlank(QChar c)
{
    return c == u' ' || (c >= u'\t' && c <= u'\r');
}

// Tests only the first two letters, so "IS NOT" and "IN (" both count as range operators.
bool startsWithRangeWord(QStringView text)
{
    return text.startsWith(u"IS") || text.startsWith(u"IN");
}

// The plan's constraint texts "A=?", "B>?", "C IS ?" split into equality and range
// columns: an ASCII name, blanks, then the operator; other texts are left out. A name
// followed by no operator ends, if anywhere, before the last IS or IN within it.
void splitConstraints(const QStringList &texts, QStringList *equal, QStringList *range)
{
    for (const QString &each : texts) {
        const QStringView text = QStringView(each).trimmed();
        qsizetype end = 0;
        while (end < text.size() && isAsciiWordPart(text[end]))
            ++end;
        qsizetype at = end;
        while (at < text.size() && isAsciiBlank(text[at]))
            ++at;
        const QStringView rest = text.sliced(at);
        const bool equality = rest.startsWith(u'=');
        // No operator follows the name: back off one character at a time to where IS or IN starts.
        // "COLIS ?" gives end 3, name "COL", a range column; "AB ?" backs off to 0 and is left
        // out.
        if (!equality && !rest.startsWith(u'>') && !rest.startsWith(u'<') && !startsWithRangeWord(rest)) {
            do
                --end;
            while (end > 0 && !startsWithRangeWord(text.sliced(end)));
        }
        if (end > 0)
            (equality ? equal : range)->append(text.first(end).toString().toUpper());
    }
}

} // namespace

PlanNeeds::PlanNeeds(TableStatistics &statistics, const StatementTables &tables, QList<OrderingColumn> ordering,
                     ReadLines *readLines)
    : m_statistics(statistics)
    , m_tables(tables)
    , m_ordering(std::move(ordering))
    , m_readLines(readLines)
{
}

// Each call starts afresh from the plan's root, id 0, read as the outermost query.
QList<IndexNeed> PlanNeeds::read(const QList<PlanNode> &plan)
{
    m_plan = plan;
    m_needs.clear();
    readQuery(0, true);
    return m_needs;
}

// A node is read at this level when its parent is `parent`; a compound's parts and each subquery
// are read as their own levels, never as the outermost.
void PlanNeeds::readQuery(int parent, bool outermost)
{
    QList<PlanLine> accesses;
    bool sorted = false;
    for (const PlanNode &node : m_plan) {
        if (node.parent != parent || node.id == parent)
            continue;
        const PlanLine line = lineOf(node.detail, m_readLines);
        if (line.shape == Shape::Compound) {
            for (const PlanNode &part : m_plan) {
                if (part.parent == node.id)
                    readQuery(part.id, false);
            }
        } else if (line.shape == Shape::Subquery) {
            readQuery(node.id, false);
        } else if (isAccess(line.shape)) {
            accesses.append(line);
        } else if (line.shape == Shape::OrderSort || line.shape == Shape::GroupSort) {
            sorted = true;
        }
    }
    // One resolved table per access, in the plan's access order, so tables.at(i) pairs with
    // accesses.at(i).
    QList<TableRef> tables;
    tables.reserve(accesses.size());
    for (const PlanLine &line : std::as_const(accesses))
        tables.append(m_tables.resolve(line.table));
    // A join that reads its first file whole although another file selects rows would
    // rather start from that file and reach the first one by its join columns.
    auto selects = [this](const TableRef &table) { return !m_tables.testedColumns(table, true).isEmpty(); };
    // Example: A joined to B where only B has tested columns; A is then treated as joined, so its
    // join columns become keys too.
    const bool startElsewhere = !tables.isEmpty() && !selects(tables.first())
                                && std::any_of(tables.begin() + 1, tables.end(), selects);
    for (int i = 0; i < accesses.size(); ++i)
        consider(accesses.at(i), tables.at(i), i > 0 || startElsewhere, outermost && sorted && accesses.size() == 1);
}

bool PlanNeeds::mayNeed(const QList<PlanNode> &plan, ReadLines *readLines)
{
    return std::any_of(plan.begin(), plan.end(), [readLines](const PlanNode &node) {
        const Shape shape = lineOf(node.detail, readLines).shape;
        return shape == Shape::TableScan || shape == Shape::IndexOrder || shape == Shape::TemporaryIndex
               || shape == Shape::OrderSort || shape == Shape::GroupSort;
    });
}

// The cache is keyed by the detail text; without one, each call parses the line again.
PlanLine PlanNeeds::lineOf(const QString &detail, ReadLines *readLines)
{
    if (!readLines)
        return ExplainRecipes::read(detail);
    auto found = readLines->constFind(detail);
    if (found == readLines->constEnd())
        found = readLines->insert(detail, ExplainRecipes::read(detail));
    return *found;
}

void PlanNeeds::consider(const PlanLine &line, const TableRef &table, bool joined, bool sorted)
{
    // A name the statement's tables cannot resolve gives no need.
    if (!table.isValid())
        return;
    QStringList equal;
    QStringList range;
    bool searched = false;
    switch (line.shape) {
    case Shape::TableScan:
    case Shape::IndexOrder:
        // A joined file is reached from the other's rows: its join columns select too.
        for (const QString &column : m_tables.testedColumns(table, !joined))
            (m_tables.testedForEquality(table, column) ? equal : range).append(column);
        break;
    // The plan's own constraints name the columns SQLite indexed the temporary index on.
    case Shape::TemporaryIndex:
        splitConstraints(line.constraints, &equal, &range);
        break;
    case Shape::IndexSearch:
    case Shape::KeySearch:
        splitConstraints(line.constraints, &equal, &range);
        searched = true;
        break;
    default:
        return;
    }
    const QList<OrderingColumn> ordering = sorted ? orderingOf(table) : QList<OrderingColumn>();
    const bool selects = !equal.isEmpty() || !range.isEmpty();
    // A search is served by an index already, and an index read in key order orders
    // already: only a selection or an ordering they lack is worth an index.
    if ((searched && ordering.isEmpty()) || (line.shape == Shape::IndexOrder && !selects)
        || (!selects && ordering.isEmpty()))
        return;
    IndexNeed need;
    need.table = table;
    need.keys = equal + range;
    need.descending = QList<bool>(need.keys.size(), false);
    need.equalKeys = int(equal.size());
    // A temporary index is built to serve a join, so its keys are probed with another file's
    // values.
    need.joins = joined || line.shape == Shape::TemporaryIndex;
    // Ordering columns already among the keys are not repeated. Equality CUSTNO with ORDER BY
    // CUSTNO, ORDERDATE DESC gives keys CUSTNO, ORDERDATE, descending false, true.
    for (const OrderingColumn &column : ordering) {
        if (need.keys.contains(column.column))
            continue;
        need.keys << column.column;
        need.descending << column.descending;
        need.ordering = true;
    }
    need.shape = line.shape;
    need.joined = joined;
    need.searched = searched;
    m_needs.append(need);
}

QList<OrderingColumn> PlanNeeds::orderingOf(const TableRef &table)
{
    // All or nothing: one ordering column that is another file's, or not among this table's
    // columns, leaves the table no ordering.
    const QStringList columns = m_statistics.columns(table);
    for (const OrderingColumn &column : m_ordering) {
        const bool named = column.qualifier.isEmpty() || m_tables.resolve(column.qualifier) == table;
        if (!named || !columns.contains(column.column))
            return {};
    }
    return m_ordering;
}

QList<QStringList> PlanNeeds::countedKeys(const IndexNeed &need)
{
    // Only the equality prefix is looked up in rowsPerKey by cost; a need without equality keys
    // asks for no distinct counts.
    if (need.equalKeys == 0)
        return {};
    return {need.keys.mid(0, need.equalKeys)};
}

void PlanNeeds::cost(TableStatistics &statistics, IndexNeed *need)
{
    const Shape shape = need->shape;
    const bool joined = need->joined;
    const bool sortOnly = need->searched;
    const double rows = double(statistics.rowCount(need->table));
    const QStringList equal = need->keys.mid(0, need->equalKeys);
    // A range is modelled as selecting a quarter of the equality selection, at least one row: 20
    // rows per key give 5; no equality keys over 10000 rows give 2500.
    const bool ranged = need->keys.size() > need->equalKeys && !need->ordering;
    double selected = equal.isEmpty() ? rows : statistics.rowsPerKey(need->table, equal);
    if (ranged)
        selected = std::max(1.0, selected / 4);
    const double with = ProbeSeconds + selected * FetchSecondsPerRow;
    double without = 0;
    if (shape == Shape::TemporaryIndex) {
        need->buildSeconds = rows * BuildSecondsPerRow;
        without = need->buildSeconds + with;
    } else if (sortOnly) {
        without = with + sortSeconds(selected);
    } else {
        // A full scan costs every row, half again through an index read in key order, and double
        // when the file is reached from another's rows.
        without = rows * ScanSecondsPerRow * (shape == Shape::IndexOrder ? 1.5 : 1.0) * (joined ? 2.0 : 1.0);
    }
    if (need->ordering)
        without += sortSeconds(selected);
    need->costWithout = without;
    // A sort-only need earns a fixed half; a zero cost leaves the benefit at its default of 0.
    // Example: 10000 rows scanned alone against one probe plus 5 fetches gives nearly 1, held at
    // 0.95.
    if (sortOnly)
        need->benefit = OrderingBenefit;
    else if (without > 0)
        need->benefit = std::clamp((without - with) / without, 0.0, MostBenefit);
}
