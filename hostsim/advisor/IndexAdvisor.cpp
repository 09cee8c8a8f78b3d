#include "hostsim/advisor/IndexAdvisor.h"

#include "hostsim/advisor/PlanNeeds.h"
#include "hostsim/explain/StatementTokens.h"
#include "hostsim/sql/SqlQuoting.h"
#include "hostsim/sql/SqliteConnection.h"
#include "hostsim/storage/HostNames.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstring>
#include <memory>

namespace {

// Few distinct values of one equality key in a large file: an encoded vector index.
constexpr qint64 EncodedVectorMaxDistinct = 100;
constexpr qint64 EncodedVectorMinRows = 1000;
// Statements planned before their needs are read: few enough to keep their texts
// and plans small beside the workload.
constexpr qsizetype PlannedAtOnce = 256;
// Advised index names are the file's first five characters, IX and three digits.
constexpr int MaxIndexNumber = 999;

QList<QVariantList> trustedRows(SqliteConnection &connection, const QString &sql)
{
    const SqliteConnection::Trusted trusted(connection);
    ResultTable result;
    SqlError ignored;
    connection.run(sql, {}, &result, &ignored);
    return result.rows;
}

// The plan's lines are all the advisor takes: read where SQLite holds them, with no
// description of columns and no value of each cell.
QList<PlanNode> queryPlan(SqliteConnection &connection, const QString &statement)
{
    // The text is made in UTF-8 once: SQLite reads it, and its tail is checked, there.
    static constexpr QByteArrayView prefix("EXPLAIN QUERY PLAN ");
    QByteArray sql;
    sql.reserve(prefix.size() + statement.size() * 3);
    sql.append(prefix);
    sql.append(statement.toUtf8());
    SqliteConnection::Writes none;
    sqlite3_stmt *raw = connection.prepareKept(QByteArrayView(sql), 0, &none, nullptr);
    if (!raw)
        return {};
    const std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt *)> explain(raw, &sqlite3_finalize);
    // One statement only: what follows the first is not planned.
    if (!QByteArrayView(sql).sliced(qsizetype(std::strlen(sqlite3_sql(raw)))).trimmed().isEmpty())
        return {};
    QList<PlanNode> plan;
    int step = SQLITE_ROW;
    while ((step = sqlite3_step(raw)) == SQLITE_ROW) {
        const char *detail = reinterpret_cast<const char *>(sqlite3_column_text(raw, 3));
        plan.append({sqlite3_column_int(raw, 0), sqlite3_column_int(raw, 1),
                     QString::fromUtf8(detail, sqlite3_column_bytes(raw, 3))});
    }
    if (step != SQLITE_DONE)
        plan.clear();
    return plan;
}

} // namespace

QString IndexProposal::keyList() const
{
    QStringList parts;
    for (int i = 0; i < keys.size(); ++i)
        parts << keys.at(i) + (descending.value(i) ? QStringLiteral(" DESC") : QStringLiteral(" ASC"));
    return parts.join(QStringLiteral(", "));
}

QString IndexProposal::createStatement() const
{
    return QStringLiteral("CREATE %1INDEX %2/%3 ON %2/%4 (%5)")
        .arg(type == QLatin1String("E") ? QStringLiteral("ENCODED VECTOR ") : QString(), library, indexName, file,
             keyList());
}

IndexAdvisor::IndexAdvisor(SqliteConnection &connection, const QStringList &libraries, TableCounts *kept)
    : m_connection(connection)
    , m_libraries(libraries)
    , m_tableLibraries(QStringList(libraries) << HostNames::tempLibrary)
    , m_adapter(libraries, HostNames::generalLibrary)
    , m_statistics(connection, kept)
{
}

IndexAdvisor::~IndexAdvisor() = default;

QString IndexAdvisor::plannable(const QString &collected)
{
    QString text = collected;
    text.replace(QStringLiteral(": H"), QStringLiteral(" ? "));
    if (text.startsWith(QLatin1String("DECLARE"), Qt::CaseInsensitive)) {
        const qsizetype select = text.toUpper().indexOf(QLatin1String("SELECT"));
        if (select >= 0)
            text = text.mid(select);
    }
    return text.trimmed();
}

bool IndexAdvisor::add(const WorkloadStatement &statement)
{
    // Each statement is adapted on its own, as it was collected: an alias one of them
    // defines does not carry over to the next.
    QString sqlite = SqlAdapter(m_adapter).toSqlite(plannable(statement.text));
    QList<PlanNode> plan = queryPlan(m_connection, sqlite);
    if (plan.isEmpty())
        return false;
    m_planned.append({std::move(sqlite), std::move(plan), statement.seconds, statement.runs});
    if (m_planned.size() >= PlannedAtOnce)
        readPlanned();
    return true;
}

// The statements planned are read some at a time, after SQLite planned them one after
// the other: planning is the larger part of a statement's cost, and SQLite plans
// faster with nothing else between.
void IndexAdvisor::readPlanned()
{
    for (const Planned &each : std::as_const(m_planned)) {
        ++m_added;
        Needs &found = needsOf(each.sqlite, each.plan);
        m_statements.append({&found, each.seconds, each.runs});
        for (int i = 0; i < found.needs.size(); ++i)
            note(found.needs.at(i), found.keys.at(i), each.runs);
    }
    m_planned.clear();
}

// Statements that differ only in their literals and that SQLite plans alike lack the
// same indexes (what the text says of tables and orderings does not depend on
// literal values): their needs are read once per analysis. The text is read once,
// into the tokens the key and every reader take.
IndexAdvisor::Needs &IndexAdvisor::needsOf(const QString &sqlite, const QList<PlanNode> &plan)
{
    if (!PlanNeeds::mayNeed(plan, &m_planLines))
        return m_noNeeds;
    // Markers stand for values: the selection they make is the same.
    const StatementTokens tokens(sqlite, StatementTokens::Markers::AsValues);
    // A quoted name may hold a quote that the text's readers take for a literal's.
    if (tokens.hasQuotedNames())
        return keep(readNeeds(tokens, plan));
    // Room for the plan's lines, so that the key is made in one piece.
    qsizetype room = 0;
    for (const PlanNode &node : plan)
        room += node.detail.size() + 16;
    QString key = tokens.shapeKey(room);
    for (const PlanNode &node : plan) {
        key += u'\n';
        key += QString::number(node.id);
        key += u' ';
        key += QString::number(node.parent);
        key += u' ';
        key += node.detail;
    }
    Needs *&found = m_shapeNeeds[key];
    if (!found)
        found = &keep(readNeeds(tokens, plan));
    return *found;
}

// Statements of many shapes lack the same indexes: needs alike are kept, and later
// costed, once.
IndexAdvisor::Needs &IndexAdvisor::keep(Needs read)
{
    if (read.needs.isEmpty())
        return m_noNeeds;
    // Each need's key (its file, keys and directions) and what its cost rests on.
    Alike alike;
    alike.reserve(read.needs.size());
    for (int i = 0; i < read.needs.size(); ++i) {
        const IndexNeed &need = read.needs.at(i);
        const int flags = (need.ordering ? 1 : 0) | (need.joins ? 2 : 0) | (need.joined ? 4 : 0) | (need.searched ? 8 : 0);
        alike.append({read.keys.at(i), need.equalKeys << 16 | int(need.shape) << 8 | flags});
    }
    Needs *&found = m_alikeNeeds[alike];
    if (!found) {
        m_readNeeds.push_back(std::move(read));
        found = &m_readNeeds.back();
    }
    return *found;
}

IndexAdvisor::Needs IndexAdvisor::readNeeds(const StatementTokens &tokens, const QList<PlanNode> &plan)
{
    const StatementTables tables(tokens, m_tableLibraries, [this](QStringView file) { return libraryOf(file); },
                                 [this](const TableRef &table) { return columnsOf(table); });
    Needs read;
    read.needs = PlanNeeds(m_statistics, tables, OrderingColumns::of(tokens), &m_planLines).read(plan);
    for (const IndexNeed &need : read.needs)
        read.keys << keyOf(need);
    return read;
}

// "LIB.FILE:A+,B-", made in one piece.
QString IndexAdvisor::keyOf(const IndexNeed &need)
{
    qsizetype size = need.table.library.size() + need.table.file.size() + 2;
    for (const QString &key : need.keys)
        size += key.size() + 2;
    QString made;
    made.reserve(size);
    made += need.table.library;
    made += u'.';
    made += need.table.file;
    made += u':';
    for (int i = 0; i < need.keys.size(); ++i) {
        if (i > 0)
            made += u',';
        made += need.keys.at(i);
        made += need.descending.value(i) ? u'-' : u'+';
    }
    return made;
}

// What a need adds that no count rests on; its savings wait for the counts (addSavings).
void IndexAdvisor::note(const IndexNeed &need, const QString &key, qint64 runs)
{
    Found &found = m_found[key];
    IndexProposal &proposal = found.proposal;
    if (proposal.file.isEmpty()) {
        proposal.library = need.table.library;
        proposal.file = need.table.file;
        proposal.keys = need.keys;
        proposal.descending = need.descending;
        found.equalKeys = need.equalKeys;
    }
    found.joins = found.joins || need.joins;
    if (!found.statements.contains(m_added)) {
        found.statements.insert(m_added);
        proposal.builds += runs;
    }
}

// Every key set the analysis asks about, counted together: one read of each table
// whose sets are not counted yet.
void IndexAdvisor::countKeys()
{
    QHash<QString, QList<QStringList>> sets; // "LIB.FILE" -> key sets, each once
    QHash<QString, TableRef> tables;
    QSet<std::pair<QString, QStringList>> asked; // the needs of many statements ask alike
    auto ask = [&](const TableRef &table, const QList<QStringList> &keySets) {
        const QString name = table.library + u'.' + table.file;
        tables.insert(name, table);
        for (const QStringList &keys : keySets) {
            if (!asked.contains({name, keys})) {
                asked.insert({name, keys});
                sets[name] << keys;
            }
        }
    };
    for (const Needs &read : m_readNeeds) {
        for (const IndexNeed &need : read.needs)
            ask(need.table, PlanNeeds::countedKeys(need));
    }
    for (const Found &each : std::as_const(m_found))
        ask({each.proposal.library, each.proposal.file}, {each.proposal.keys});
    for (auto table = tables.cbegin(); table != tables.cend(); ++table)
        m_statistics.countKeys(*table, sets.value(table.key()));
    for (Needs &read : m_readNeeds) {
        if (read.costed)
            continue;
        for (IndexNeed &need : read.needs)
            PlanNeeds::cost(m_statistics, &need);
        read.costed = true;
    }
}

// Each statement's recorded time, shared among its needs by their modelled cost.
void IndexAdvisor::addSavings(QHash<QString, Found> *found)
{
    for (const Added &statement : std::as_const(m_statements)) {
        const Needs &read = *statement.needs;
        double total = 0;
        for (const IndexNeed &need : read.needs)
            total += need.costWithout;
        for (int i = 0; i < read.needs.size(); ++i) {
            const IndexNeed &need = read.needs.at(i);
            const double share = total > 0 ? need.costWithout / total : 1.0 / double(read.needs.size());
            IndexProposal &proposal = (*found)[read.keys.at(i)].proposal;
            proposal.saving += statement.seconds * share * need.benefit;
            proposal.buildSeconds += double(statement.runs) * need.buildSeconds;
        }
    }
}

QList<IndexProposal> IndexAdvisor::proposals(const AdvisorThresholds &thresholds, const QSet<QString> &reservedNames)
{
    readPlanned();
    countKeys();
    QHash<QString, Found> withSavings = m_found;
    addSavings(&withSavings);
    QList<Found> found = withSavings.values();
    foldShorter(&found);
    QList<IndexProposal> list;
    QHash<QString, QSet<QString>> taken; // library -> names in use
    for (const QString &reserved : reservedNames)
        taken[reserved.section(u'/', 0, 0)].insert(reserved.section(u'/', 1));
    for (Found &each : found) {
        const TableRef table{each.proposal.library, each.proposal.file};
        const QList<IndexInfo> existing = existingIndexes(table);
        if (std::any_of(existing.begin(), existing.end(), [&](const IndexInfo &index) { return covers(index.keys, each); }))
            continue;
        each.proposal.statements = int(each.statements.size());
        IndexProposal &proposal = each.proposal;
        if (proposal.saving < thresholds.minSeconds || proposal.builds < thresholds.minBuilds
            || proposal.statements < thresholds.minStatements)
            continue;
        describe(&each, table);
        list.append(proposal);
    }
    std::sort(list.begin(), list.end(), [](const IndexProposal &a, const IndexProposal &b) {
        return a.saving != b.saving ? a.saving > b.saving : a.file + a.keyList() < b.file + b.keyList();
    });
    QSet<QString> librariesRead;
    for (IndexProposal &proposal : list) {
        QSet<QString> &names = taken[proposal.library];
        if (!librariesRead.contains(proposal.library)) {
            librariesRead.insert(proposal.library);
            names.unite(objectNames(proposal.library));
        }
        proposal.indexName = freeName({proposal.library, proposal.file}, &names);
    }
    return list;
}

// Whether an index with `keys` serves the need: its leading keys are the need's
// equality keys in any order, then the need's other keys in order.
bool IndexAdvisor::covers(const QStringList &keys, const Found &found)
{
    const QStringList &wanted = found.proposal.keys;
    if (keys.size() < wanted.size())
        return false;
    const int equal = found.equalKeys;
    const QStringList leading = keys.mid(0, equal);
    for (const QString &column : wanted.mid(0, equal)) {
        if (!leading.contains(column))
            return false;
    }
    return keys.mid(equal, wanted.size() - equal) == wanted.mid(equal);
}

void IndexAdvisor::foldShorter(QList<Found> *found)
{
    std::sort(found->begin(), found->end(), [](const Found &a, const Found &b) {
        if (a.proposal.keys.size() != b.proposal.keys.size())
            return a.proposal.keys.size() > b.proposal.keys.size();
        return a.proposal.file + a.proposal.keyList() < b.proposal.file + b.proposal.keyList();
    });
    for (int i = int(found->size()) - 1; i >= 0; --i) {
        const Found &shorter = found->at(i);
        for (int j = 0; j < i; ++j) {
            Found &longer = (*found)[j];
            if (longer.proposal.library != shorter.proposal.library || longer.proposal.file != shorter.proposal.file
                || longer.proposal.keys.size() == shorter.proposal.keys.size() || !covers(longer.proposal.keys, shorter))
                continue;
            longer.proposal.saving += shorter.proposal.saving;
            longer.proposal.buildSeconds += shorter.proposal.buildSeconds;
            longer.proposal.builds += shorter.proposal.builds;
            longer.statements.unite(shorter.statements);
            longer.joins = longer.joins || shorter.joins;
            found->removeAt(i);
            break;
        }
    }
}

void IndexAdvisor::describe(Found *found, const TableRef &table)
{
    IndexProposal *proposal = &found->proposal;
    const qint64 rows = m_statistics.rowCount(table);
    const double perKey = m_statistics.rowsPerKey(table, proposal->keys);
    proposal->distinct = qint64(double(rows) / perKey + 0.5);
    // An encoded vector index selects rows by a few values; joins and ordering want a radix index.
    const bool singleEquality = proposal->keys.size() == 1 && found->equalKeys == 1 && !found->joins
                                && !proposal->descending.value(0);
    proposal->type = singleEquality && rows >= EncodedVectorMinRows && proposal->distinct <= EncodedVectorMaxDistinct
                         ? QStringLiteral("E")
                         : QStringLiteral("B");
}

QString IndexAdvisor::libraryOf(QStringView file)
{
    if (!m_filesRead) {
        m_filesRead = true;
        for (const QString &library : m_libraries) {
            for (const QVariantList &row :
                 trustedRows(m_connection, QStringLiteral("SELECT upper(name) FROM %1.sqlite_schema WHERE type IN ('table', 'view')")
                                               .arg(SqlQuoting::identifier(TableStatistics::schemaOf(library)))))
                m_fileLibraries.append({row.value(0).toString(), library});
        }
        // Sorted by file, the first library of each kept: a name of the text is looked
        // up as it stands there.
        std::stable_sort(m_fileLibraries.begin(), m_fileLibraries.end(),
                         [](const auto &a, const auto &b) { return a.first < b.first; });
        m_fileLibraries.erase(std::unique(m_fileLibraries.begin(), m_fileLibraries.end(),
                                          [](const auto &a, const auto &b) { return a.first == b.first; }),
                              m_fileLibraries.end());
    }
    const auto found = std::lower_bound(m_fileLibraries.cbegin(), m_fileLibraries.cend(), file,
                                        [](const auto &each, QStringView name) { return QStringView(each.first) < name; });
    return found != m_fileLibraries.cend() && found->first == file ? found->second : QString();
}

// A workload names few tables, each in most of its statements: their columns are kept
// here, found without a key made for each look-up.
QStringList IndexAdvisor::columnsOf(const TableRef &table)
{
    const auto found = std::find_if(m_columns.cbegin(), m_columns.cend(), [&](const auto &each) { return each.first == table; });
    if (found != m_columns.cend())
        return found->second;
    m_columns.append({table, m_statistics.columns(table)});
    return m_columns.constLast().second;
}

// The user's indexes, the file's constraint keys and its own key.
QList<IndexInfo> IndexAdvisor::existingIndexes(const TableRef &table)
{
    QList<IndexInfo> list{m_statistics.index(table, QString())};
    for (const QVariantList &row : trustedRows(m_connection, QStringLiteral("PRAGMA %1.index_list(%2)")
                                                                 .arg(SqlQuoting::identifier(TableStatistics::schemaOf(table.library)),
                                                                      SqlQuoting::identifier(table.file))))
        list << m_statistics.index(table, row.value(1).toString());
    return list;
}

QSet<QString> IndexAdvisor::objectNames(const QString &library)
{
    QSet<QString> names;
    for (const QVariantList &row : trustedRows(m_connection, QStringLiteral("SELECT upper(name) FROM %1.sqlite_schema")
                                                                 .arg(SqlQuoting::identifier(TableStatistics::schemaOf(library)))))
        names.insert(row.value(0).toString());
    return names;
}

QString IndexAdvisor::freeName(const TableRef &table, QSet<QString> *taken)
{
    const QString stem = table.file.left(5) + QStringLiteral("IX");
    for (int number = 1; number <= MaxIndexNumber; ++number) {
        const QString name = stem + QString::number(number).rightJustified(3, u'0');
        if (!taken->contains(name)) {
            taken->insert(name);
            return name;
        }
    }
    return {};
}
