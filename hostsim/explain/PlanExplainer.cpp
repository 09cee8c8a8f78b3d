/*
 * Turns the lines of SQLite's query plan into host-style optimizer messages and monitor records.
 * explain() resets the per-call state and takes the run-time estimate from PlanCost. It then walks
 * the plan tree from id 0 through explainQuery, which gathers, for each query level, the table
 * accesses found as PlanCost loops, the temporary files of subqueries and the sorts. From those it
 * emits a single access, a temporary-file scan, a hash join or a nested-loop join. Every message
 * passes through add(), which appends a monitor record only for message ids that have a record
 * type, so records keep message order. m_tempFiles numbers temporary files across the whole
 * statement.
 */
#include "hostsim/explain/PlanExplainer.h"

#include "hostsim/explain/MachineCosts.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>

using namespace ExplainRecipes;
using namespace MachineCosts;

namespace {

// A hash join entry carries its step number in one digit.
constexpr int MaxHashInputs = 9;

// Figures past what a record holds (an unbounded estimate) show as the most it holds.
QString whole(double value)
{
    // Just below the qint64 maximum (about 9.22e18), so llround never overflows; infinity and NaN
    // both give 9200000000000000000.
    constexpr double most = 9.2e18;
    return QString::number(std::isnan(value) || value >= most ? qint64(most) : qint64(std::llround(value)));
}

QString decimal(double seconds)
{
    // Three fixed decimals, e.g. 1.23456 gives "1.235".
    return QString::number(seconds, 'f', 3);
}

QString mins(double seconds)
{
    // Whole minutes, e.g. 125 seconds gives "2".
    return whole(std::floor(seconds / 60));
}

QString secs(double seconds)
{
    // The seconds past the whole minutes, e.g. 125 gives "5". An infinite time gives 0 here,
    // because fmod of infinity is NaN and whole() would turn that into its cap.
    return whole(std::isfinite(seconds) ? std::fmod(seconds, 60.0) : 0.0);
}

} // namespace

QString ExplainMessage::replacement() const
{
    // Every field is preceded by the separator, empty ones too, e.g. id "X" with fields {"A", ""}
    // gives "X:)A:)".
    return id + QStringLiteral(":)") + fields.join(QStringLiteral(":)"));
}

// One table as the plan reads it. rows is the table's row count, selected the rows expected after
// selection, and seconds the build plus pass time. reason is set only for a table scan. joinRows
// is the running row count of a join up to this input. joinMethod stays empty outside a join, and
// emitAccess then leaves out the join columns.
struct PlanExplainer::Access
{
    PlanLine line;
    TableRef table;
    IndexInfo index;
    QStringList tested; // compared with values
    QStringList joined; // compared with anything, join columns too
    qint64 rows = 0;
    double selected = 0;
    double seconds = 0;
    bool keyPositioning = false;
    QString reason;
    double joinRows = 0;
    QString joinMethod;
};

// `opened` is moved into the cost model, which shares the same statistics and statement tables.
PlanExplainer::PlanExplainer(TableStatistics &statistics, const StatementTables &tables, QList<TableRef> opened)
    : m_statistics(statistics)
    , m_tables(tables)
    , m_cost(statistics, tables, std::move(opened))
{
}

ExplainResult PlanExplainer::explain(const QList<PlanNode> &plan)
{
    m_plan = plan;
    m_result = {};
    m_tempFiles = 0;
    // The estimate is computed before any loop or rowsOf lookup, and the closing message carries
    // it rounded up, e.g. 2.1 seconds gives "3".
    m_result.seconds = m_cost.estimate(plan);
    explainQuery(0);
    add(QStringLiteral("CPF427F"), {whole(std::ceil(m_result.seconds))});
    return m_result;
}

QList<PlanNode> PlanExplainer::children(int parent) const
{
    QList<PlanNode> list;
    for (const PlanNode &node : m_plan) {
        // The id check keeps a node that names itself as its parent out of its own children, so
        // explainQuery cannot recurse into the same node forever. Children keep their plan order.
        if (node.parent == parent && node.id != parent)
            list.append(node);
    }
    return list;
}

void PlanExplainer::explainQuery(int parent)
{
    QList<Access> accesses;
    QList<TempFile> temps;
    QList<Shape> sorts;
    // Each child is a table loop (kept only when it names a valid table), a compound whose parts
    // are each explained as a query of their own, a subquery, or a grouping shape whose sort is
    // emitted last. Any other line is ignored.
    for (const PlanNode &node : children(parent)) {
        const PlanLine line = read(node.detail);
        const PlanCost::Loop *loop = m_cost.loop(node.id);
        if (loop) {
            if (loop->table.isValid())
                accesses.append(access(*loop));
        } else if (line.shape == Shape::Compound) {
            for (const PlanNode &part : children(node.id))
                explainQuery(part.id);
        } else if (line.shape == Shape::Subquery) {
            // The subquery's result goes to a temporary file that the query reads.
            explainQuery(node.id);
            // The counter runs across the whole statement, so the third temporary file is
            // "*QUERY0003" even when it sits in another subquery.
            const TempFile temp{QStringLiteral("*QUERY%1").arg(++m_tempFiles, 4, 10, QLatin1Char('0')),
                                m_cost.rowsOf(node.id)};
            add(QStringLiteral("CPI4324"), {temp.name, QStringLiteral("QTEMP"), QStringLiteral("*FIRST"), QString(),
                                            QStringLiteral("0"), QStringLiteral("0")},
                {{QStringLiteral("QQTMPR"), whole(temp.rows)}});
            temps.append(temp);
        } else if (!groupingCode(line.shape).isEmpty()) {
            sorts.append(line.shape);
        }
    }
    // All index advice comes before any access message of this query.
    for (const Access &each : accesses)
        advise(each);
    if (accesses.size() == 1 && temps.isEmpty()) {
        emitAccess(accesses.first(), Role::Single, 1, true);
    } else if (accesses.isEmpty() && temps.size() == 1) {
        emitTempScan(temps.first(), temps.first().rows);
    } else if (!accesses.isEmpty() || !temps.isEmpty()) {
        // Hashing is chosen when an inner input (any but the first) is read whole or in index
        // order, or when a temporary file is involved, and there are at most nine inputs. For
        // example, three accesses whose second is a table scan hash, while ten inputs join by
        // nested loop.
        const bool scansInside = std::any_of(accesses.begin() + 1, accesses.end(), [](const Access &each) {
            return each.line.shape == Shape::TableScan || each.line.shape == Shape::IndexOrder;
        });
        const bool hashing = (scansInside || !temps.isEmpty()) && accesses.size() + temps.size() <= MaxHashInputs;
        if (hashing)
            joinByHashing(accesses, temps);
        else
            joinNestedLoop(accesses);
    }
    // Sorts use the row count of this query level, not of any one table.
    for (Shape sort : sorts)
        emitSort(sort, m_cost.rowsOf(parent));
}

PlanExplainer::Access PlanExplainer::access(const PlanCost::Loop &loop)
{
    Access found;
    found.line = loop.line;
    found.table = loop.table;
    found.rows = qint64(loop.tableRows);
    found.selected = loop.selected;
    found.seconds = loop.buildSeconds + loop.passSeconds;
    found.tested = m_tables.testedColumns(found.table, true);
    found.joined = m_tables.testedColumns(found.table);
    // A table scan records why no index served it: "T1" when the table has no index, "T3" when
    // some index's first key is compared with a value, otherwise "T2". Index order keeps
    // keyPositioning false, because the whole index is read.
    switch (found.line.shape) {
    case Shape::TableScan: {
        const QList<IndexInfo> indexes = m_statistics.indexes(found.table);
        const bool usable = std::any_of(indexes.begin(), indexes.end(), [&](const IndexInfo &index) {
            return !index.keys.isEmpty() && found.tested.contains(index.keys.first());
        });
        found.reason = indexes.isEmpty() ? QStringLiteral("T1") : usable ? QStringLiteral("T3") : QStringLiteral("T2");
        break;
    }
    case Shape::IndexOrder:
        found.index = m_statistics.index(found.table, found.line.index);
        break;
    case Shape::TemporaryIndex: {
        static const QRegularExpression comparison(QStringLiteral("[=<>]"));
        QStringList keys;
        // The key is the text before the first comparison sign, upper-cased, e.g. "cust_id >= ?"
        // gives "CUST_ID".
        for (const QString &constraint : std::as_const(found.line.constraints))
            keys << constraint.section(comparison, 0, 0).trimmed().toUpper();
        // Built indexes have no name or library ("*N"), and each key gets one false flag.
        found.index = {QStringLiteral("*N"), QStringLiteral("*N"), keys, QList<bool>(keys.size(), false)};
        found.keyPositioning = true;
        break;
    }
    default: // the searches of an index or of the file's own key
        found.index = m_statistics.index(found.table, found.line.index);
        found.keyPositioning = true;
        break;
    }
    return found;
}

// The indexes the optimizer looked at, with the reason each was or was not used, and
// the index it would advise where a selection found none.
void PlanExplainer::advise(const Access &access)
{
    const TableRef &table = access.table;
    // Each index is listed with "0" when it is the index this access uses (matched by name), "4"
    // when its first key is among the joined columns, and "17" otherwise, e.g. "IDX1  4".
    const QList<IndexInfo> indexes = m_statistics.indexes(table);
    QStringList considered;
    for (const IndexInfo &index : indexes) {
        const bool used = index.name == access.index.name;
        const bool leading = !index.keys.isEmpty() && access.joined.contains(index.keys.first());
        considered << index.name + QStringLiteral("  ")
                          + (used ? QStringLiteral("0") : leading ? QStringLiteral("4") : QStringLiteral("17"));
    }
    if (!considered.isEmpty()) {
        QStringList fields{table.file, table.library, table.file};
        // Padding with empty fields puts the list of indexes in field 11.
        fields.resize(10);
        fields << considered.join(QStringLiteral(", "));
        add(QStringLiteral("CPI432C"), fields);
    }
    // Advice is given only when no existing index serves the access and some column is compared
    // with a value.
    const bool withoutIndex = access.line.shape == Shape::TableScan || access.line.shape == Shape::TemporaryIndex;
    if (withoutIndex && !access.tested.isEmpty())
        add(QStringLiteral("CPI432F"), {table.file, table.library, table.file, access.tested.join(QStringLiteral(", "))});
}

void PlanExplainer::joinNestedLoop(QList<Access> &accesses)
{
    double rows = 0;
    // First pass: an inner input read whole becomes a temporary index keyed on its join columns,
    // or on the table's first column when it joins on none. Every index is built before any access
    // message.
    for (int i = 0; i < accesses.size(); ++i) {
        Access &each = accesses[i];
        if (i > 0 && (each.line.shape == Shape::TableScan || each.line.shape == Shape::IndexOrder)) {
            // An inner file read whole for every outer record shows as a temporary index.
            const QStringList keys = each.joined.isEmpty() ? m_statistics.columns(each.table).mid(0, 1) : each.joined;
            each.line.shape = Shape::TemporaryIndex;
            each.index = {QStringLiteral("*N"), QStringLiteral("*N"), keys, QList<bool>(keys.size(), false)};
            each.keyPositioning = true;
        }
        if (each.line.shape == Shape::TemporaryIndex)
            buildIndex(each);
    }
    for (int i = 0; i < accesses.size(); ++i) {
        Access &each = accesses[i];
        // A running product of the selected rows, e.g. 100, 5 and 0.5 give 100, 500 and 250.
        // Positions start at 1, and withBuild is false because the indexes were built in the first
        // pass.
        rows = i == 0 ? each.selected : rows * each.selected;
        each.joinRows = rows;
        each.joinMethod = QStringLiteral("NL");
        emitAccess(each, i == 0 ? Role::JoinFirst : Role::JoinInner, i + 1, false);
    }
}

void PlanExplainer::joinByHashing(QList<Access> &accesses, const QList<TempFile> &temps)
{
    QStringList entries;
    auto entry = [&](const QString &library, const QString &file, const QString &member) {
        const QString name = library + u'/' + file + u' ' + member;
        // Entries are numbered from 1 in order, accesses before temporary files, e.g. "1 LIB/FILE
        // FILE LIB/FILE FILE,,,".
        entries << QString::number(entries.size() + 1) + u' ' + name + u' ' + name + QStringLiteral(",,,");
    };
    for (const Access &each : accesses)
        entry(each.table.library, each.table.file, each.table.file);
    for (const TempFile &temp : temps)
        entry(QStringLiteral("QTEMP"), temp.name, QStringLiteral("*FIRST"));
    add(QStringLiteral("CPI4333"), entries);
    // Inputs without a key between them join every row with every row.
    double rows = 1;
    for (Access &each : accesses) {
        // Each factor is at least 1, so an input estimated below one row cannot shrink the
        // product, e.g. 0.2 and then 30 give 1 and then 30. Temporary files continue the same
        // product.
        rows *= std::max(1.0, each.selected);
        each.joinRows = rows;
        each.joinMethod = QStringLiteral("HJ");
        // Position 0, and withBuild true, so a temporary index is built among that access's own
        // messages.
        emitAccess(each, Role::HashInput, 0, true);
    }
    for (const TempFile &temp : temps) {
        rows *= std::max(1.0, temp.rows);
        emitTempScan(temp, rows);
    }
}

void PlanExplainer::buildIndex(const Access &access)
{
    const TableRef &t = access.table;
    const QString rows = QString::number(access.rows);
    // Total, selected and index-entry rows all carry the table's row count. The time appears as
    // minutes and seconds and in full, e.g. 125.4 seconds gives "2", "5" and "125.400".
    add(QStringLiteral("CPI4321"),
        {QStringLiteral("*N"), QStringLiteral("*N"), QStringLiteral("*N"), t.file, t.library, t.file, t.file, t.library,
         t.file, QStringLiteral("1"), mins(access.seconds), secs(access.seconds), QString(), QStringLiteral("*N"), rows,
         QStringLiteral("0"), access.index.keyText()},
        {{QStringLiteral("QQTOTR"), rows},
         {QStringLiteral("QQREST"), rows},
         {QStringLiteral("QQRIDX"), rows},
         {QStringLiteral("QQDSS"), QStringLiteral("Y")},
         {QStringLiteral("QQKP"), QStringLiteral("Y")},
         {QStringLiteral("QQEPT"), decimal(access.seconds)}});
}

void PlanExplainer::emitAccess(const Access &access, Role role, int position, bool withBuild)
{
    const TableRef &t = access.table;
    // The record goes by value into each add(), but later inserts go into this same local map, so
    // a later message's record also carries the columns set for earlier ones.
    MonitorRecord record{{QStringLiteral("QQTLN"), t.library},       {QStringLiteral("QQTFN"), t.file},
                         {QStringLiteral("QQTMN"), t.file},          {QStringLiteral("QQPTLN"), t.library},
                         {QStringLiteral("QQPTFN"), t.file},         {QStringLiteral("QQPTMN"), t.file},
                         {QStringLiteral("QQTOTR"), QString::number(access.rows)},
                         {QStringLiteral("QQREST"), whole(access.selected)},
                         {QStringLiteral("QQEPT"), decimal(access.seconds)}};
    if (!access.joinMethod.isEmpty()) {
        record.insert(QStringLiteral("QQC22"), access.joinMethod);
        // "PO" marks a left join and "IN" any other join.
        record.insert(QStringLiteral("QQC23"), access.line.leftJoin ? QStringLiteral("PO") : QStringLiteral("IN"));
        record.insert(QStringLiteral("QQAJN"), whole(access.joinRows));
    }
    for (const QString &id : accessMessages(access.line.shape, role)) {
        // This entry emits nothing unless withBuild is set; the nested-loop join has already built
        // the index.
        if (id == QLatin1String("CPI4321")) {
            if (withBuild)
                buildIndex(access);
            continue;
        }
        if (id == QLatin1String("CPI4329") || id == QLatin1String("CPI4327")) {
            record.insert(QStringLiteral("QQRCOD"), access.reason);
            // "Y" when no column is compared with a value.
            record.insert(QStringLiteral("QQDSS"), access.tested.isEmpty() ? QStringLiteral("Y") : QStringLiteral("N"));
            add(id, {t.file, t.library, t.file, QString(), QString(), QString(), t.file, t.library, t.file}, record);
        } else {
            const IndexInfo &index = access.index;
            record.insert(QStringLiteral("QQILNM"), index.library);
            record.insert(QStringLiteral("QQIFNM"), index.name);
            record.insert(QStringLiteral("QQIMNM"), index.name);
            record.insert(QStringLiteral("QQKP"), access.keyPositioning ? QStringLiteral("Y") : QStringLiteral("N"));
            QStringList fields{t.file, t.library, t.file, index.name, index.library, index.name};
            // Index messages carry fields 1 to 6. Field 11 holds the join position, for CPI4326
            // only, field 12 whether the index covers the query, and field 17 the key text after
            // padding to 16.
            fields.resize(10);
            fields << (id == QLatin1String("CPI4326") ? QString::number(position) : QString())
                   << (access.line.covering ? QStringLiteral("*YES") : QStringLiteral("*NO"));
            fields.resize(16);
            fields << index.keyText();
            add(id, fields, record);
        }
    }
}

void PlanExplainer::emitTempScan(const TempFile &temp, double joinRows)
{
    const QString library = QStringLiteral("QTEMP");
    const QString member = QStringLiteral("*FIRST");
    // The join columns are always set to "HJ" and "IN", so a temporary file scanned on its own
    // also carries them. The time is the rows multiplied by the per-row scan cost.
    add(QStringLiteral("CPI4329"), {temp.name, library, member, QString(), QString(), QString(), temp.name, library, member},
        {{QStringLiteral("QQTLN"), library},
         {QStringLiteral("QQTFN"), temp.name},
         {QStringLiteral("QQTOTR"), whole(temp.rows)},
         {QStringLiteral("QQREST"), whole(temp.rows)},
         {QStringLiteral("QQDSS"), QStringLiteral("Y")},
         {QStringLiteral("QQEPT"), decimal(temp.rows * ScanSecondsPerRow)},
         {QStringLiteral("QQC22"), QStringLiteral("HJ")},
         {QStringLiteral("QQC23"), QStringLiteral("IN")},
         {QStringLiteral("QQAJN"), whole(joinRows)}});
}

void PlanExplainer::emitSort(Shape shape, double rows)
{
    const double seconds = sortSeconds(rows);
    // The second figure is rows × 64 / 1024 rounded up, e.g. 1000 rows give 62.5, so "63".
    add(QStringLiteral("CPI4325"), {QString(), QString(), QString(), groupingCode(shape)},
        {{QStringLiteral("QQRSS"), whole(rows)},
         {QStringLiteral("QQI1"), whole(std::ceil(rows * 64 / 1024))},
         {QStringLiteral("QQI2"), QStringLiteral("25")},
         {QStringLiteral("QQI3"), QStringLiteral("2")},
         {QStringLiteral("QQI4"), QStringLiteral("16")},
         {QStringLiteral("QQI5"), QStringLiteral("64")},
         {QStringLiteral("ELAPSED"), decimal(seconds)}});
}

void PlanExplainer::add(const QString &id, const QStringList &fields, MonitorRecord record)
{
    // Every message is kept. A record is added only when monitorRecord gives a nonzero type, which
    // goes into QQRID, so some messages have no record.
    m_result.messages.append({id, fields});
    const int type = monitorRecord(id);
    if (type == 0)
        return;
    record.insert(QStringLiteral("QQRID"), QString::number(type));
    m_result.records.append(record);
}
