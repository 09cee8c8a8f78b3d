/*
 * Builds the sample library in three steps: the library with its schema, then its generated rows
 * and index, then its views and catalogue descriptions. Each step runs only if the one before it
 * succeeded.
 */
#include "hostsim/sample/SampleFeature.h"

#include "hostsim/sample/SampleData.h"
#include "hostsim/sample/SampleFiles.h"
#include "hostsim/sql/SqliteConnection.h"
#include "hostsim/storage/HostNames.h"
#include "hostsim/storage/HostStorage.h"

namespace {

bool fill(const HostStorage &storage, QString *error)
{
    SqliteConnection db;
    SqlError failure;
    // Synchronous writes are off, and one transaction holds every generated row until the COMMIT
    // that follows the index, so the rows are written in a single commit rather than one by one.
    if (!db.open(storage.libraryPath(HostNames::sampleLibrary), &failure)
        || !db.execute(QStringLiteral("PRAGMA synchronous = OFF; BEGIN"), &failure)) {
        *error = failure.text;
        return false;
    }
    if (!SampleData::fill(&db, error))
        return false;
    return db.execute(QStringLiteral("CREATE INDEX ORDERLINE2 ON ORDERLINE (ITEMNO); COMMIT;"), &failure);
}

} // namespace

bool SampleFeature::createTables(const HostStorage &storage, QString *error) const
{
    return storage.createLibrary(HostNames::sampleLibrary, SampleData::schema(), error) && fill(storage, error)
           && SampleFiles(storage).create(error);
}
