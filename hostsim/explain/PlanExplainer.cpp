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

QString whole(double value)
{
    return QString::number(qint64(std::llround(value)));
}

QString decimal(double seconds)
{
    return QString::number(seconds, 'f', 3);
}

QString mins(double seconds)
{
    return QString::number(qint64(seconds) / 60);
}

QString secs(double seconds)
{
    return whole(seconds - 60.0 * double(qint64(seconds) / 60));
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

QString ExplainMessage::replacement() const
{
    return id + QStringLiteral(":)") + fields.join(QStringLiteral(":)"));
}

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

PlanExplainer::PlanExplainer(TableStatistics &statistics, const StatementTables &tables)
    : m_statistics(statistics)
    , m_tables(tables)
{
}

ExplainResult PlanExplainer::explain(const QList<PlanNode> &plan)
{
    m_plan = plan;
    m_result = {};
    m_seconds = 0;
    m_tempFiles = 0;
    explainQuery(0);
    add(QStringLiteral("CPF427F"), {whole(std::ceil(m_seconds))});
    m_result.seconds = m_seconds;
    return m_result;
}

QList<PlanNode> PlanExplainer::children(int parent) const
{
    QList<PlanNode> list;
    for (const PlanNode &node : m_plan) {
        if (node.parent == parent && node.id != parent)
            list.append(node);
    }
    return list;
}

double PlanExplainer::explainQuery(int parent)
{
    QList<Access> accesses;
    QList<TempFile> temps;
    QList<Shape> sorts;
    double rows = 0;
    for (const PlanNode &node : children(parent)) {
        const PlanLine line = read(node.detail);
        if (line.shape == Shape::Compound) {
            for (const PlanNode &part : children(node.id))
                rows += explainQuery(part.id);
        } else if (line.shape == Shape::Subquery) {
            // The subquery's result goes to a temporary file that the query reads.
            const TempFile temp{QStringLiteral("*QUERY%1").arg(++m_tempFiles, 4, 10, QLatin1Char('0')),
                                explainQuery(node.id)};
            add(QStringLiteral("CPI4324"), {temp.name, QStringLiteral("QTEMP"), QStringLiteral("*FIRST"), QString(),
                                            QStringLiteral("0"), QStringLiteral("0")},
                {{QStringLiteral("QQTMPR"), whole(temp.rows)}});
            temps.append(temp);
        } else if (isAccess(line.shape)) {
            Access found = access(line);
            if (found.table.isValid())
                accesses.append(found);
        } else if (!groupingCode(line.shape).isEmpty()) {
            sorts.append(line.shape);
        }
    }
    for (const Access &each : accesses)
        advise(each);
    if (accesses.size() == 1 && temps.isEmpty()) {
        emitAccess(accesses.first(), Role::Single, 1, true);
        rows = accesses.first().selected;
    } else if (accesses.isEmpty() && temps.size() == 1) {
        emitTempScan(temps.first(), temps.first().rows);
        rows = temps.first().rows;
    } else if (!accesses.isEmpty() || !temps.isEmpty()) {
        const bool scansInside = std::any_of(accesses.begin() + 1, accesses.end(), [](const Access &each) {
            return each.line.shape == Shape::TableScan || each.line.shape == Shape::IndexOrder;
        });
        const bool hashing = (scansInside || !temps.isEmpty()) && accesses.size() + temps.size() <= MaxHashInputs;
        rows = hashing ? joinByHashing(accesses, temps) : joinNestedLoop(accesses);
    }
    for (Shape sort : sorts)
        emitSort(sort, rows);
    return rows;
}

double PlanExplainer::selection(const TableRef &table, const QStringList &tested)
{
    const double rows = double(m_statistics.rowCount(table));
    if (tested.isEmpty())
        return rows;
    for (const QString &column : tested) {
        if (m_tables.testedForEquality(table, column))
            return m_statistics.rowsPerKey(table, {column});
    }
    return std::max(rows > 0 ? 1.0 : 0.0, rows / 4);
}

PlanExplainer::Access PlanExplainer::access(const PlanLine &line)
{
    Access found;
    found.line = line;
    found.table = m_tables.resolve(line.table);
    if (!found.table.isValid())
        return found;
    found.rows = m_statistics.rowCount(found.table);
    found.tested = m_tables.testedColumns(found.table, true);
    found.joined = m_tables.testedColumns(found.table);
    const QList<Constraint> constraints = constraintsOf(line.constraints);
    QStringList equal;
    QStringList keys;
    for (const Constraint &constraint : constraints) {
        keys << constraint.column;
        if (constraint.equality && equal.size() + 1 == keys.size())
            equal << constraint.column;
    }
    const bool range = equal.size() < keys.size();
    switch (line.shape) {
    case Shape::TableScan: {
        const QList<IndexInfo> indexes = m_statistics.indexes(found.table);
        const bool usable = std::any_of(indexes.begin(), indexes.end(), [&](const IndexInfo &index) {
            return !index.keys.isEmpty() && found.tested.contains(index.keys.first());
        });
        found.reason = indexes.isEmpty() ? QStringLiteral("T1") : usable ? QStringLiteral("T3") : QStringLiteral("T2");
        found.selected = selection(found.table, found.tested);
        found.seconds = double(found.rows) * ScanSecondsPerRow;
        break;
    }
    case Shape::IndexOrder:
        found.index = m_statistics.index(found.table, line.index);
        found.selected = selection(found.table, found.tested);
        found.seconds = double(found.rows) * ScanSecondsPerRow * 1.5;
        break;
    case Shape::TemporaryIndex:
        found.index = {QStringLiteral("*N"), QStringLiteral("*N"), keys, QList<bool>(keys.size(), false)};
        found.keyPositioning = true;
        found.selected = std::max(1.0, m_statistics.rowsPerKey(found.table, equal) / (range ? 4 : 1));
        found.seconds = double(found.rows) * BuildSecondsPerRow;
        break;
    default: // the searches of an index or of the file's own key
        found.index = m_statistics.index(found.table, line.index);
        found.keyPositioning = true;
        found.selected = std::max(1.0, m_statistics.rowsPerKey(found.table, equal) / (range ? 4 : 1));
        found.seconds = ProbeSeconds + found.selected * FetchSecondsPerRow;
        break;
    }
    return found;
}

// The indexes the optimizer looked at, with the reason each was or was not used, and
// the index it would advise where a selection found none.
void PlanExplainer::advise(const Access &access)
{
    const TableRef &table = access.table;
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
        fields.resize(10);
        fields << considered.join(QStringLiteral(", "));
        add(QStringLiteral("CPI432C"), fields);
    }
    const bool withoutIndex = access.line.shape == Shape::TableScan || access.line.shape == Shape::TemporaryIndex;
    if (withoutIndex && !access.tested.isEmpty())
        add(QStringLiteral("CPI432F"), {table.file, table.library, table.file, access.tested.join(QStringLiteral(", "))});
}

double PlanExplainer::joinNestedLoop(QList<Access> &accesses)
{
    double rows = 0;
    for (int i = 0; i < accesses.size(); ++i) {
        Access &each = accesses[i];
        if (i > 0 && (each.line.shape == Shape::TableScan || each.line.shape == Shape::IndexOrder)) {
            // An inner file read whole for every outer record gets a temporary index.
            const QStringList keys = each.joined.isEmpty() ? m_statistics.columns(each.table).mid(0, 1) : each.joined;
            each.line.shape = Shape::TemporaryIndex;
            each.index = {QStringLiteral("*N"), QStringLiteral("*N"), keys, QList<bool>(keys.size(), false)};
            each.keyPositioning = true;
            each.selected = std::max(1.0, m_statistics.rowsPerKey(each.table, keys.mid(0, 1)));
            each.seconds = double(each.rows) * BuildSecondsPerRow;
        }
        if (each.line.shape == Shape::TemporaryIndex)
            buildIndex(each);
    }
    for (int i = 0; i < accesses.size(); ++i) {
        Access &each = accesses[i];
        rows = i == 0 ? each.selected : rows * each.selected;
        each.joinRows = rows;
        each.joinMethod = QStringLiteral("NL");
        emitAccess(each, i == 0 ? Role::JoinFirst : Role::JoinInner, i + 1, false);
    }
    return rows;
}

double PlanExplainer::joinByHashing(QList<Access> &accesses, const QList<TempFile> &temps)
{
    QStringList entries;
    auto entry = [&](const QString &library, const QString &file, const QString &member) {
        const QString name = library + u'/' + file + u' ' + member;
        entries << QString::number(entries.size() + 1) + u' ' + name + u' ' + name + QStringLiteral(",,,");
    };
    for (const Access &each : accesses)
        entry(each.table.library, each.table.file, each.table.file);
    for (const TempFile &temp : temps)
        entry(QStringLiteral("QTEMP"), temp.name, QStringLiteral("*FIRST"));
    add(QStringLiteral("CPI4333"), entries);
    double rows = 0;
    for (Access &each : accesses) {
        rows = std::max(rows, each.selected);
        each.joinRows = rows;
        each.joinMethod = QStringLiteral("HJ");
        emitAccess(each, Role::HashInput, 0, true);
    }
    for (const TempFile &temp : temps) {
        rows = std::max(rows, temp.rows);
        emitTempScan(temp, rows);
    }
    return rows;
}

void PlanExplainer::buildIndex(const Access &access)
{
    const TableRef &t = access.table;
    const QString rows = QString::number(access.rows);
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
    m_seconds += access.seconds;
}

void PlanExplainer::emitAccess(const Access &access, Role role, int position, bool withBuild)
{
    const TableRef &t = access.table;
    MonitorRecord record{{QStringLiteral("QQTLN"), t.library},       {QStringLiteral("QQTFN"), t.file},
                         {QStringLiteral("QQTMN"), t.file},          {QStringLiteral("QQPTLN"), t.library},
                         {QStringLiteral("QQPTFN"), t.file},         {QStringLiteral("QQPTMN"), t.file},
                         {QStringLiteral("QQTOTR"), QString::number(access.rows)},
                         {QStringLiteral("QQREST"), whole(access.selected)},
                         {QStringLiteral("QQEPT"), decimal(access.seconds)}};
    if (!access.joinMethod.isEmpty()) {
        record.insert(QStringLiteral("QQC22"), access.joinMethod);
        record.insert(QStringLiteral("QQC23"), access.line.leftJoin ? QStringLiteral("PO") : QStringLiteral("IN"));
        record.insert(QStringLiteral("QQAJN"), whole(access.joinRows));
    }
    for (const QString &id : accessMessages(access.line.shape, role)) {
        if (id == QLatin1String("CPI4321")) {
            if (withBuild)
                buildIndex(access);
            continue;
        }
        if (id == QLatin1String("CPI4329") || id == QLatin1String("CPI4327")) {
            record.insert(QStringLiteral("QQRCOD"), access.reason);
            record.insert(QStringLiteral("QQDSS"), access.tested.isEmpty() ? QStringLiteral("Y") : QStringLiteral("N"));
            add(id, {t.file, t.library, t.file, QString(), QString(), QString(), t.file, t.library, t.file}, record);
        } else {
            const IndexInfo &index = access.index;
            record.insert(QStringLiteral("QQILNM"), index.library);
            record.insert(QStringLiteral("QQIFNM"), index.name);
            record.insert(QStringLiteral("QQIMNM"), index.name);
            record.insert(QStringLiteral("QQKP"), access.keyPositioning ? QStringLiteral("Y") : QStringLiteral("N"));
            QStringList fields{t.file, t.library, t.file, index.name, index.library, index.name};
            fields.resize(10);
            fields << (id == QLatin1String("CPI4326") ? QString::number(position) : QString())
                   << (access.line.covering ? QStringLiteral("*YES") : QStringLiteral("*NO"));
            fields.resize(16);
            fields << index.keyText();
            add(id, fields, record);
        }
    }
    m_seconds += access.seconds;
}

void PlanExplainer::emitTempScan(const TempFile &temp, double joinRows)
{
    const QString library = QStringLiteral("QTEMP");
    const QString member = QStringLiteral("*FIRST");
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
    m_seconds += temp.rows * ScanSecondsPerRow;
}

void PlanExplainer::emitSort(Shape shape, double rows)
{
    const double seconds = sortSeconds(rows);
    add(QStringLiteral("CPI4325"), {QString(), QString(), QString(), groupingCode(shape)},
        {{QStringLiteral("QQRSS"), whole(rows)},
         {QStringLiteral("QQI1"), whole(std::ceil(rows * 64 / 1024))},
         {QStringLiteral("QQI2"), QStringLiteral("25")},
         {QStringLiteral("QQI3"), QStringLiteral("2")},
         {QStringLiteral("QQI4"), QStringLiteral("16")},
         {QStringLiteral("QQI5"), QStringLiteral("64")},
         {QStringLiteral("ELAPSED"), decimal(seconds)}});
    m_seconds += seconds;
}

void PlanExplainer::add(const QString &id, const QStringList &fields, MonitorRecord record)
{
    m_result.messages.append({id, fields});
    const int type = monitorRecord(id);
    if (type == 0)
        return;
    record.insert(QStringLiteral("QQRID"), QString::number(type));
    m_result.records.append(record);
}
