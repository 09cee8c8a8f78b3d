#include "hostsim/explain/DistinctKeys.h"

#include "hostsim/explain/KeyMemory.h"
#include "hostsim/explain/KeySet.h"
#include "hostsim/explain/TableStatistics.h"
#include "hostsim/sql/SqlQuoting.h"
#include "hostsim/sql/SqliteConnection.h"

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Keys held in memory at most, all sets together, and their bytes; past either SQLite
// counts each set, as it can spill to disk.
constexpr std::size_t MaxKeys = 1'000'000;
constexpr std::size_t MaxKeyBytes = 64 * 1024 * 1024;

enum class Collation { Binary, NoCase, RightTrim, Other };

Collation collationOf(sqlite3 *db, const QByteArray &schema, const QByteArray &table, const QString &column)
{
    const char *sequence = nullptr;
    if (sqlite3_table_column_metadata(db, schema.constData(), table.constData(), column.toUtf8().constData(), nullptr,
                                      &sequence, nullptr, nullptr, nullptr)
            != SQLITE_OK
        || !sequence)
        return Collation::Other;
    if (sqlite3_stricmp(sequence, "BINARY") == 0)
        return Collation::Binary;
    if (sqlite3_stricmp(sequence, "NOCASE") == 0)
        return Collation::NoCase;
    return sqlite3_stricmp(sequence, "RTRIM") == 0 ? Collation::RightTrim : Collation::Other;
}

template<typename T>
void appendBytes(std::string *key, T value)
{
    key->append(reinterpret_cast<const char *>(&value), sizeof value);
}

// The value in a form that two values share exactly when SELECT DISTINCT takes them
// for one: a whole real is the integer of its value, text compares under its
// collating sequence, and each value says its type and length, so that no two
// tuples run together.
void appendValue(std::string *key, sqlite3_stmt *row, int column, Collation collation)
{
    switch (sqlite3_column_type(row, column)) {
    case SQLITE_NULL:
        key->push_back('n');
        return;
    case SQLITE_INTEGER:
        key->push_back('i');
        appendBytes(key, sqlite3_int64(sqlite3_column_int64(row, column)));
        return;
    case SQLITE_FLOAT: {
        const double value = sqlite3_column_double(row, column);
        if (value >= -9223372036854775808.0 && value < 9223372036854775808.0 && value == std::trunc(value)) {
            key->push_back('i');
            appendBytes(key, sqlite3_int64(value));
        } else {
            key->push_back('f');
            appendBytes(key, value);
        }
        return;
    }
    case SQLITE_TEXT: {
        const char *text = reinterpret_cast<const char *>(sqlite3_column_text(row, column));
        int size = sqlite3_column_bytes(row, column);
        if (collation == Collation::RightTrim) {
            while (size > 0 && text[size - 1] == ' ')
                --size;
        }
        key->push_back('t');
        appendBytes(key, size);
        const std::size_t start = key->size();
        key->append(text, std::size_t(size));
        if (collation == Collation::NoCase) {
            for (std::size_t i = start; i < key->size(); ++i) {
                char &c = (*key)[i];
                if (c >= 'A' && c <= 'Z')
                    c = char(c - 'A' + 'a');
            }
        }
        return;
    }
    default: {
        const int size = sqlite3_column_bytes(row, column);
        key->push_back('b');
        appendBytes(key, size);
        key->append(static_cast<const char *>(sqlite3_column_blob(row, column)), std::size_t(size));
        return;
    }
    }
}

QString qualified(const TableRef &table)
{
    return SqlQuoting::identifier(TableStatistics::schemaOf(table.library)) + u'.' + SqlQuoting::identifier(table.file);
}

// SQLite's own count of one set: a read of the table of its own.
qint64 countAlone(SqliteConnection &connection, const TableRef &table, const QStringList &keys)
{
    QStringList names;
    for (const QString &column : keys)
        names << SqlQuoting::identifier(column);
    ResultTable result;
    SqlError ignored;
    if (!connection.run(QStringLiteral("SELECT COUNT(*) FROM (SELECT DISTINCT %1 FROM %2)").arg(names.join(u','), qualified(table)),
                        {}, &result, &ignored)
        || result.rows.isEmpty())
        return -1;
    return result.rows.first().value(0).toLongLong();
}

// One set read in the scan, for the sets asked about that name its columns (in any
// order: their keys are as many): where its columns stand in the scan's row.
struct ScannedSet
{
    QList<qsizetype> sets;
    QList<int> columns;
};

// The columns the scan reads, each with its collating sequence.
struct ScannedColumns
{
    QStringList names;
    QList<Collation> collations;
};

// The distinct keys of each of the `scanned` sets, in one read of the table; nothing
// when the read failed or would hold too many keys or bytes.
std::optional<std::vector<qint64>> scan(SqliteConnection &connection, const TableRef &table, const ScannedColumns &columns,
                                        const std::vector<ScannedSet> &scanned, qint64 *rows)
{
    KeyMemory memory;
    std::vector<KeySet> keySets;
    keySets.reserve(scanned.size());
    for (std::size_t i = 0; i < scanned.size(); ++i)
        keySets.emplace_back(memory);
    QStringList names;
    for (const QString &column : columns.names)
        names << SqlQuoting::identifier(column);
    sqlite3_stmt *statement = nullptr;
    qint64 read = 0;
    std::size_t held = 0;
    std::size_t heldBytes = 0;
    // Each column's value is read once a row, whichever sets it is in.
    std::vector<std::string> values(std::size_t(names.size()));
    std::string key;
    RowSink sink;
    sink.prepared = [&statement](sqlite3_stmt *prepared) { statement = prepared; };
    sink.inPlace = [&](const SqlRow &) {
        ++read;
        for (std::size_t c = 0; c < values.size(); ++c) {
            values[c].clear();
            appendValue(&values[c], statement, int(c), columns.collations.at(qsizetype(c)));
        }
        for (std::size_t i = 0; i < scanned.size(); ++i) {
            const QList<int> &set = scanned[i].columns;
            const std::string *whole = &values[std::size_t(set.constFirst())];
            if (set.size() > 1) {
                key.clear();
                for (const int column : set)
                    key += values[std::size_t(column)];
                whole = &key;
            }
            if (keySets[i].insert(*whole)) {
                ++held;
                heldBytes += whole->size();
            }
        }
        return held <= MaxKeys && heldBytes <= MaxKeyBytes;
    };
    SqlError failure;
    if (!connection.run(QStringLiteral("SELECT %1 FROM %2").arg(names.join(u','), qualified(table)), {}, sink, &failure)
        || held > MaxKeys || heldBytes > MaxKeyBytes)
        return std::nullopt;
    *rows = read;
    std::vector<qint64> counts;
    for (const KeySet &each : keySets)
        counts.push_back(qint64(each.size()));
    return counts;
}

} // namespace

QList<qint64> DistinctKeys::count(SqliteConnection &connection, const TableRef &table, const QList<QStringList> &keySets,
                                  qint64 *rows)
{
    // The optimizer's own look at the table, not the user's SQL.
    const SqliteConnection::Trusted trusted(connection);
    *rows = -1;
    const QByteArray schema = TableStatistics::schemaOf(table.library).toUtf8();
    const QByteArray file = table.file.toUtf8();
    ScannedColumns columns;
    std::vector<ScannedSet> scanned;
    QList<qsizetype> alone;
    for (qsizetype set = 0; set < keySets.size(); ++set) {
        QList<int> placed;
        for (const QString &column : keySets.at(set)) {
            const Collation collation = collationOf(connection.handle(), schema, file, column);
            if (collation == Collation::Other)
                break;
            if (!columns.names.contains(column)) {
                columns.names << column;
                columns.collations << collation;
            }
            placed << int(columns.names.indexOf(column));
        }
        if (keySets.at(set).isEmpty() || placed.size() != keySets.at(set).size()) {
            alone << set;
            continue;
        }
        std::sort(placed.begin(), placed.end());
        const auto same = std::find_if(scanned.begin(), scanned.end(), [&](const ScannedSet &each) { return each.columns == placed; });
        if (same != scanned.end())
            same->sets << set;
        else
            scanned.push_back({{set}, placed});
    }
    QList<qint64> counts(keySets.size(), -1);
    const std::optional<std::vector<qint64>> counted =
        scanned.empty() ? std::nullopt : scan(connection, table, columns, scanned, rows);
    if (counted) {
        for (std::size_t i = 0; i < scanned.size(); ++i) {
            for (const qsizetype set : scanned[i].sets)
                counts[set] = counted->at(i);
        }
    } else {
        for (const ScannedSet &each : scanned)
            alone << each.sets;
    }
    for (const qsizetype set : std::as_const(alone))
        counts[set] = countAlone(connection, table, keySets.at(set));
    return counts;
}
