#include "hostsim/explain/DistinctKeys.h"

#include "hostsim/explain/TableStatistics.h"
#include "hostsim/sql/SqlQuoting.h"
#include "hostsim/sql/SqliteConnection.h"

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Keys held in memory at most, all sets together; past it SQLite counts each set,
// as it can spill to disk.
constexpr std::size_t MaxKeys = 1'000'000;

// The distinct keys of one set: their bytes one after another, and where each begins
// in a table open-addressed by the key's hash (a node per key costs more than the
// count).
class KeySet
{
public:
    // False when the key was there already.
    bool insert(std::string_view key)
    {
        if ((m_count + 1) * 2 > m_slots.size())
            grow();
        const std::size_t hash = std::hash<std::string_view>()(key);
        const std::size_t mask = m_slots.size() - 1;
        for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
            Slot &slot = m_slots[at];
            if (slot.length == Empty) {
                slot = {hash, m_bytes.size(), std::uint32_t(key.size())};
                m_bytes.append(key);
                ++m_count;
                return true;
            }
            if (slot.hash == hash && slot.length == key.size()
                && std::memcmp(m_bytes.data() + slot.offset, key.data(), key.size()) == 0)
                return false;
        }
    }
    std::size_t size() const { return m_count; }

private:
    static constexpr std::uint32_t Empty = 0xffffffff;
    struct Slot
    {
        std::size_t hash = 0;
        std::size_t offset = 0;
        std::uint32_t length = Empty;
    };

    void grow()
    {
        std::vector<Slot> old(std::max<std::size_t>(64, m_slots.size() * 2));
        old.swap(m_slots);
        const std::size_t mask = m_slots.size() - 1;
        for (const Slot &slot : old) {
            if (slot.length == Empty)
                continue;
            std::size_t at = slot.hash & mask;
            while (m_slots[at].length != Empty)
                at = (at + 1) & mask;
            m_slots[at] = slot;
        }
    }

    std::vector<Slot> m_slots;
    std::string m_bytes;
    std::size_t m_count = 0;
};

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

// One set read in the scan: where its columns stand in the scan's row.
struct ScannedSet
{
    qsizetype set = 0;
    QList<int> columns;
    KeySet keys;
};

// The columns the scan reads, each with its collating sequence.
struct ScannedColumns
{
    QStringList names;
    QList<Collation> collations;
};

// Reads the table once for all `scanned` sets; false when the read failed or would
// hold too many keys.
bool scan(SqliteConnection &connection, const TableRef &table, const ScannedColumns &columns, QList<ScannedSet> *scanned,
          qint64 *rows)
{
    QStringList names;
    for (const QString &column : columns.names)
        names << SqlQuoting::identifier(column);
    sqlite3_stmt *statement = nullptr;
    qint64 read = 0;
    std::size_t held = 0;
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
        for (ScannedSet &each : *scanned) {
            const std::string *whole = &values[std::size_t(each.columns.constFirst())];
            if (each.columns.size() > 1) {
                key.clear();
                for (const int column : std::as_const(each.columns))
                    key += values[std::size_t(column)];
                whole = &key;
            }
            if (each.keys.insert(*whole))
                ++held;
        }
        return held <= MaxKeys;
    };
    SqlError failure;
    if (!connection.run(QStringLiteral("SELECT %1 FROM %2").arg(names.join(u','), qualified(table)), {}, sink, &failure)
        || held > MaxKeys)
        return false;
    *rows = read;
    return true;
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
    QList<ScannedSet> scanned;
    QList<qsizetype> alone;
    for (qsizetype set = 0; set < keySets.size(); ++set) {
        ScannedSet each;
        each.set = set;
        for (const QString &column : keySets.at(set)) {
            const Collation collation = collationOf(connection.handle(), schema, file, column);
            if (collation == Collation::Other)
                break;
            if (!columns.names.contains(column)) {
                columns.names << column;
                columns.collations << collation;
            }
            each.columns << int(columns.names.indexOf(column));
        }
        if (!keySets.at(set).isEmpty() && each.columns.size() == keySets.at(set).size())
            scanned << std::move(each);
        else
            alone << set;
    }
    QList<qint64> counts(keySets.size(), -1);
    if (!scanned.isEmpty() && scan(connection, table, columns, &scanned, rows)) {
        for (const ScannedSet &each : std::as_const(scanned))
            counts[each.set] = qint64(each.keys.size());
    } else {
        for (ScannedSet &each : scanned) {
            each.keys = KeySet();
            alone << each.set;
        }
    }
    for (const qsizetype set : std::as_const(alone))
        counts[set] = countAlone(connection, table, keySets.at(set));
    return counts;
}
