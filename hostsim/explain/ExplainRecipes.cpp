/*
 * Turns SQLite plan detail lines into host optimizer terms: read tries each anchored pattern in
 * the shapes table and fills a PlanLine from the first one that matches, accessMessages picks the
 * message identifiers for an access shape in a given role, and firstLevel, secondLevel and
 * monitorRecord look up one message's texts and record number, filling its &n placeholders. All
 * three tables are built once, on first use.
 */
#include "hostsim/explain/ExplainRecipes.h"

#include <QRegularExpression>

#include <array>

namespace ExplainRecipes {

namespace {

struct ShapeRow
{
    Shape shape;
    QRegularExpression pattern; // captures: table, index, constraints as named groups
};

// Each pattern is anchored at both ends, so a line with extra words matches none and reads as
// Other; "SEARCH t1 AS x USING INDEX i1 (a=? AND b>?)" is an IndexSearch of t1 with index i1 and
// keys "a=? AND b>?".
const std::array<ShapeRow, 11> &shapes()
{
    using RE = QRegularExpression;
    static const std::array<ShapeRow, 11> table = {{
        {Shape::TemporaryIndex, RE(R"(^SEARCH (?<table>\S+)(?: AS \S+)? USING AUTOMATIC (?:PARTIAL )?(?:COVERING )?INDEX \((?<keys>.*)\)(?<left> LEFT-JOIN)?$)")},
        {Shape::KeySearch, RE(R"(^SEARCH (?<table>\S+)(?: AS \S+)? USING (?:INTEGER )?PRIMARY KEY \((?<keys>.*)\)(?<left> LEFT-JOIN)?$)")},
        {Shape::IndexSearch, RE(R"(^SEARCH (?<table>\S+)(?: AS \S+)? USING (?<covering>COVERING )?INDEX (?<index>\S+) \((?<keys>.*)\)(?<left> LEFT-JOIN)?$)")},
        {Shape::IndexOrder, RE(R"(^SCAN (?<table>\S+)(?: AS \S+)? USING (?<covering>COVERING )?INDEX (?<index>\S+)(?<left> LEFT-JOIN)?$)")},
        {Shape::TableScan, RE(R"(^SCAN (?<table>\S+)(?: AS \S+)?(?<left> LEFT-JOIN)?$)")},
        {Shape::GroupSort, RE(R"(^USE TEMP B-TREE FOR GROUP BY$)")},
        {Shape::DistinctSort, RE(R"(^USE TEMP B-TREE FOR DISTINCT$)")},
        {Shape::OrderSort, RE(R"(^USE TEMP B-TREE FOR (?:.* )?ORDER BY$)")},
        {Shape::Subquery, RE(R"(^(?:CORRELATED )?(?:SCALAR|LIST) SUBQUERY \d+$)")},
        {Shape::Subquery, RE(R"(^(?:MATERIALIZE|CO-ROUTINE) \S+$)")},
        {Shape::Compound, RE(R"(^(?:COMPOUND QUERY|MERGE \(.*\))$)")},
    }};
    return table;
}

struct AccessRow
{
    Shape shape;
    Role role;
    QStringList messages;
};

// CPI4327 and CPI4326 are the files of a nested-loop join; CPI4329 and CPI4328 stand
// alone or feed a hash join; a temporary index is built (CPI4321) before it is used.
const QList<AccessRow> &accessRows()
{
    // Only the search shapes have a JoinInner row; a table scan or index-order scan in that role
    // finds no row and accessMessages returns no messages.
    static const QList<AccessRow> table = {
        {Shape::TableScan, Role::Single, {"CPI4329"}},
        {Shape::TableScan, Role::HashInput, {"CPI4329"}},
        {Shape::TableScan, Role::JoinFirst, {"CPI4327"}},
        {Shape::IndexOrder, Role::Single, {"CPI4328"}},
        {Shape::IndexOrder, Role::HashInput, {"CPI4328"}},
        {Shape::IndexOrder, Role::JoinFirst, {"CPI4326"}},
        {Shape::IndexSearch, Role::Single, {"CPI4328"}},
        {Shape::IndexSearch, Role::HashInput, {"CPI4328"}},
        {Shape::IndexSearch, Role::JoinFirst, {"CPI4326"}},
        {Shape::IndexSearch, Role::JoinInner, {"CPI4326"}},
        {Shape::KeySearch, Role::Single, {"CPI4328"}},
        {Shape::KeySearch, Role::HashInput, {"CPI4328"}},
        {Shape::KeySearch, Role::JoinFirst, {"CPI4326"}},
        {Shape::KeySearch, Role::JoinInner, {"CPI4326"}},
        {Shape::TemporaryIndex, Role::Single, {"CPI4321", "CPI4328"}},
        {Shape::TemporaryIndex, Role::HashInput, {"CPI4321", "CPI4328"}},
        {Shape::TemporaryIndex, Role::JoinFirst, {"CPI4321", "CPI4326"}},
        {Shape::TemporaryIndex, Role::JoinInner, {"CPI4321", "CPI4326"}},
    };
    return table;
}

struct MessageRow
{
    QString id;
    // The monitor record number for the message; 0 where the message has none.
    int record;
    QString first;
    QString second;
};

const QList<MessageRow> &messageRows()
{
    static const QList<MessageRow> table = {
        {"CPI4329", 3000, "Arrival sequence access was used for file &1.",
         "Cause . . . . . :   Every record of member &9 of file &7 in library &8 was read in arrival sequence "
         "to select records for file &1 in library &2.  Recovery  . . . :   When only a few records are selected, "
         "an index over the selection fields lets the query read only those records."},
        {"CPI4327", 3000, "File &1 processed in join position 1.",
         "Cause . . . . . :   Every record of member &9 of file &7 in library &8 was read in arrival sequence as "
         "the first file of a nested-loop join."},
        {"CPI4326", 3001, "File &1 processed in join position &11.",
         "Cause . . . . . :   Records of file &1 in library &2 were found through access path &4 in library &5 "
         "with key fields &17 in join position &11."},
        {"CPI4328", 3001, "Access path of file &4 was used by query.",
         "Cause . . . . . :   Access path &4 in library &5 with key fields &17 was used to find the records of "
         "file &1 in library &2."},
        {"CPI4321", 3002, "Access path built for file &4.",
         "Cause . . . . . :   A temporary access path with key fields &17 was built over member &9 of file &7 in "
         "library &8 for &15 records.  Recovery  . . . :   A permanent index with these keys saves the build."},
        {"CPI4324", 3004, "Temporary file built for file &1.",
         "Cause . . . . . :   The results of part of the query were written to temporary file &1 in library &2 "
         "before the rest of the query read them."},
        {"CPI4325", 3003, "Temporary result file built for query.",
         "Cause . . . . . :   The records were put in order in a temporary result for grouping, ordering or "
         "removing duplicates (reason code &4)."},
        {"CPI4333", 0, "Hashing algorithm used to process join.",
         "Cause . . . . . :   The files of the join were read into hash tables and joined there: &1 &2 &3 &4."},
        {"CPI432C", 0, "All access paths were considered for file &1.",
         "Cause . . . . . :   The optimizer considered every access path over file &1 in library &2.  Each is "
         "listed with its reason code: &11."},
        {"CPI432F", 0, "Access path suggestion for file &1.",
         "Cause . . . . . :   An index over file &1 in library &2 with key fields &4 would let the query select "
         "its records without reading the whole file.  Recovery  . . . :   Create the index, then run the "
         "query again."},
        {"CPF427F", 0, "Estimated query run time is &1 seconds.",
         "Cause . . . . . :   The optimizer estimates that the query runs &1 seconds."},
    };
    return table;
}

const MessageRow *messageRow(const QString &id)
{
    // A linear search by identifier; the table holds eleven messages.
    for (const MessageRow &row : messageRows()) {
        if (row.id == id)
            return &row;
    }
    return nullptr;
}

// &n from the highest number down, so that &1 does not take the front of &11.
QString fill(QString text, const QStringList &fields)
{
    // With eleven fields, "&11" is replaced by the eleventh before "&1" is replaced by the first;
    // going upward would turn "&11" into the first field followed by "1".
    for (int n = int(fields.size()); n >= 1; --n)
        text.replace(u'&' + QString::number(n), fields.at(n - 1));
    static const QRegularExpression unfilled(QStringLiteral("&\\d+"));
    // A placeholder with no field left is removed, e.g. "&4" when only three fields are given.
    return text.replace(unfilled, QString());
}

} // namespace

PlanLine read(const QString &detail)
{
    PlanLine line;
    // Surrounding whitespace is trimmed before matching; a line that no pattern matches keeps
    // shape Other with empty table, index and constraints.
    const QString text = detail.trimmed();
    for (const ShapeRow &row : shapes()) {
        const QRegularExpressionMatch match = row.pattern.match(text);
        if (!match.hasMatch())
            continue;
        line.shape = row.shape;
        line.table = match.captured(QStringLiteral("table"));
        line.index = match.captured(QStringLiteral("index"));
        line.covering = !match.captured(QStringLiteral("covering")).isEmpty();
        line.leftJoin = !match.captured(QStringLiteral("left")).isEmpty();
        const QString keys = match.captured(QStringLiteral("keys"));
        // The key text is split on " AND ", so "a=? AND b>?" gives "a=?" and "b>?"; an empty key
        // group leaves no constraints.
        if (!keys.isEmpty())
            line.constraints = keys.split(QStringLiteral(" AND "));
        return line;
    }
    return line;
}

bool isAccess(Shape shape)
{
    return shape == Shape::TableScan || shape == Shape::IndexOrder || shape == Shape::IndexSearch
           || shape == Shape::KeySearch || shape == Shape::TemporaryIndex;
}

// Returns an empty list for a non-access shape or a role the table does not list for that shape.
QStringList accessMessages(Shape shape, Role role)
{
    for (const AccessRow &row : accessRows()) {
        if (row.shape == shape && row.role == role)
            return row.messages;
    }
    return {};
}

// The sort shapes map to 1, 2 and 4 for grouping, ordering and removing duplicates; every other
// shape gives an empty code.
QString groupingCode(Shape shape)
{
    switch (shape) {
    case Shape::GroupSort:
        return QStringLiteral("1");
    case Shape::OrderSort:
        return QStringLiteral("2");
    case Shape::DistinctSort:
        return QStringLiteral("4");
    default:
        return {};
    }
}

QString firstLevel(const QString &id, const QStringList &fields)
{
    const MessageRow *row = messageRow(id);
    // An unknown identifier gives an empty text.
    return row ? fill(row->first, fields) : QString();
}

QString secondLevel(const QString &id, const QStringList &fields)
{
    const MessageRow *row = messageRow(id);
    return row ? fill(row->second, fields) : QString();
}

int monitorRecord(const QString &id)
{
    const MessageRow *row = messageRow(id);
    // An unknown identifier gives 0, the same as a message without a monitor record.
    return row ? row->record : 0;
}

} // namespace ExplainRecipes
