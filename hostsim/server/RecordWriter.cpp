#include "hostsim/server/RecordWriter.h"

#include "hostsim/sql/SqlQuoting.h"
#include "hostsim/storage/HostNames.h"
#include "hostsim/storage/HostStorage.h"

#include <QDataStream>
#include <QDebug>
#include <QFileInfo>

#include <sqlite3.h>

namespace {

constexpr size_t MaxBatch = 512;

const QString fileSchema = QStringLiteral(
    "CREATE TABLE IF NOT EXISTS RECORDS (ID INTEGER PRIMARY KEY AUTOINCREMENT, LIB TEXT NOT NULL, SQL TEXT NOT NULL, "
    "VALS BLOB NOT NULL)");

// What a library file's header word holds of the last record moved into it: never 0,
// the word of a file that no record went into.
int tagOf(qint64 id)
{
    return int(id % 2147483647) + 1;
}

QByteArray encoded(const QVariantList &values)
{
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    stream.setVersion(QDataStream::Qt_6_0);
    stream << values;
    return bytes;
}

bool decoded(const QByteArray &bytes, QVariantList *values)
{
    QDataStream stream(bytes);
    stream.setVersion(QDataStream::Qt_6_0);
    stream >> *values;
    return stream.status() == QDataStream::Ok;
}

// A row its table refuses (a value against its rules) never goes in; what else fails
// (the library's disk full or its file damaged, a table not yet brought up to date at
// a start) may pass later.
bool refusedByTable(const SqlError &failure)
{
    switch (failure.code & 0xff) {
    case SQLITE_CONSTRAINT:
    case SQLITE_MISMATCH:
    case SQLITE_TOOBIG:
    case SQLITE_RANGE:
        return true;
    default:
        return false;
    }
}

} // namespace

RecordWriter::RecordWriter(const HostStorage &storage)
    : QueuedWriter({MaxBatch})
    , m_storage(storage)
{
}

RecordWriter::~RecordWriter()
{
    stop();
}

bool RecordWriter::keep(const QList<HostRecord> &records, QString *error)
{
    if (records.isEmpty())
        return true;
    const std::lock_guard lock(m_fileMutex);
    SqlError failure;
    if (!openFile(&failure)) {
        *error = failure.text;
        return false;
    }
    // Every record in the file waits in the queue too, so that none is let go unmoved.
    if (!hasRoomFor(size_t(records.size()))) {
        *error = QStringLiteral("%1 records wait for their libraries").arg(MaxPending);
        return false;
    }
    std::vector<KeptRecord> kept;
    bool written = m_file.execute(QStringLiteral("BEGIN IMMEDIATE"), &failure);
    for (const HostRecord &record : records) {
        ResultTable ignored;
        written = written
            && m_file.run(QStringLiteral("INSERT INTO RECORDS (LIB, SQL, VALS) VALUES (?, ?, ?)"),
                          {record.library, record.sql, encoded(record.values)}, &ignored, &failure);
        if (written)
            kept.push_back({sqlite3_last_insert_rowid(m_file.handle()), record});
    }
    if (written && m_file.execute(QStringLiteral("COMMIT"), &failure)) {
        // Refused only once the host stops: they are in the file for its next start.
        add(std::move(kept));
        return true;
    }
    if (m_file.inTransaction())
        m_file.execute(QStringLiteral("ROLLBACK"));
    *error = failure.text;
    return false;
}

void RecordWriter::resume(QStringList *warnings)
{
    const std::lock_guard lock(m_fileMutex);
    SqlError failure;
    if (QFileInfo::exists(m_storage.recordFilePath()) && !openFile(&failure))
        *warnings << QStringLiteral("The records kept before the host stopped could not be read (%1): until they "
                                    "are, requests that must be recorded are refused.")
                         .arg(failure.text);
}

// Records are moved strictly in the order kept, so what a file holds from before its
// open goes first: into the queue before anything kept now.
bool RecordWriter::openFile(SqlError *failure)
{
    if (m_file.handle())
        return true;
    std::vector<KeptRecord> records;
    if (m_file.create(m_storage.recordFilePath(), failure)
        && m_file.execute(QStringLiteral("PRAGMA journal_mode = WAL; %1; %2")
                              .arg(HostStorage::writingPragmas(QStringLiteral("main")), fileSchema),
                          failure)
        && unmoved(&records, failure)) {
        add(std::move(records));
        return true;
    }
    m_file.close();
    return false;
}

// The file's records less those already moved: every one up to the last whose tag its
// library's header word holds (batches are moved in the order kept).
bool RecordWriter::unmoved(std::vector<KeptRecord> *records, SqlError *failure)
{
    ResultTable rows;
    if (!m_file.run(QStringLiteral("SELECT ID, LIB, SQL, VALS FROM RECORDS ORDER BY ID"), {}, &rows, failure))
        return false;
    QHash<QString, qint64> tags;
    qint64 moved = 0;
    for (const QVariantList &row : std::as_const(rows.rows)) {
        const QString library = row.value(1).toString();
        if (!tags.contains(library)) {
            ResultTable word;
            const bool read = HostNames::isValidName(library)
                && SqliteConnection::runOnce(m_storage.libraryPath(library), QStringLiteral("PRAGMA user_version"), {},
                                             &word, nullptr);
            tags.insert(library, read ? word.rows.value(0).value(0).toLongLong() : -1);
        }
        if (tags.value(library) == tagOf(row.value(0).toLongLong()))
            moved = row.value(0).toLongLong();
    }
    for (const QVariantList &row : std::as_const(rows.rows)) {
        KeptRecord kept{row.value(0).toLongLong(), {row.value(1).toString(), row.value(2).toString(), {}}};
        if (kept.id <= moved)
            continue;
        if (HostNames::isValidName(kept.record.library) && decoded(row.value(3).toByteArray(), &kept.record.values))
            records->push_back(std::move(kept));
        else
            qWarning().noquote() << "hostsim: record" << kept.id << "of the record file cannot be read; it is not written.";
    }
    if (moved > 0)
        letGo(moved);
    return true;
}

void RecordWriter::forget(qint64 id)
{
    const std::lock_guard lock(m_fileMutex);
    letGo(id);
}

// What stays for a failure here is known for moved at the next start.
void RecordWriter::letGo(qint64 id)
{
    ResultTable ignored;
    m_file.run(QStringLiteral("DELETE FROM RECORDS WHERE ID <= ?"), {id}, &ignored, nullptr);
}

bool RecordWriter::belongsWith(const KeptRecord &first, const KeptRecord &next) const
{
    return first.record.library == next.record.library;
}

bool RecordWriter::write(std::deque<KeptRecord> &batch)
{
    const QString library = batch.front().record.library;
    SqliteConnection *target = connectionTo(library);
    SqlError failure;
    if (!target || !target->execute(QStringLiteral("BEGIN IMMEDIATE"), &failure))
        return false;
    for (const KeptRecord &kept : batch) {
        ResultTable ignored;
        if (target->run(kept.record.sql, kept.record.values, &ignored, &failure))
            continue;
        if (!refusedByTable(failure)) {
            target->execute(QStringLiteral("ROLLBACK"));
            return false;
        }
        qWarning().noquote() << "hostsim: a record refused by library" << library << "is not written:" << failure.text;
    }
    const QString tag = QStringLiteral("PRAGMA %1.user_version = %2")
                            .arg(SqlQuoting::identifier(library))
                            .arg(tagOf(batch.back().id));
    if (!target->execute(tag, &failure) || !target->execute(QStringLiteral("COMMIT"), &failure)) {
        if (target->inTransaction())
            target->execute(QStringLiteral("ROLLBACK"));
        return false;
    }
    forget(batch.back().id);
    return true;
}

SqliteConnection *RecordWriter::connectionTo(const QString &library)
{
    auto found = m_libraries.find(library);
    if (found == m_libraries.end()) {
        auto connection = std::make_shared<SqliteConnection>();
        if (!m_storage.openLibrary(connection.get(), library, nullptr)
            || !connection->execute(HostStorage::writingPragmas(library)))
            return nullptr;
        waitForTurns(connection.get());
        found = m_libraries.insert(library, connection);
    }
    return found.value().get();
}
