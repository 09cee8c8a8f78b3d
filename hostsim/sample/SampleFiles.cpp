/*
 * Adds two SQL views to the sample library, then has the catalogue refresh and re-describe each of
 * its files with a type code and text. The views must exist before the catalogue refresh, so that
 * the refresh lists them and they can be described.
 */
#include "hostsim/sample/SampleFiles.h"

#include "hostsim/catalogue/CatalogueFiles.h"
#include "hostsim/sql/SqliteConnection.h"
#include "hostsim/storage/HostNames.h"
#include "hostsim/storage/HostStorage.h"

namespace {

// OPENORDERS keeps only orders whose STATUS is 'O', and CUSTBYCITY projects four customer columns.
const QString views = QStringLiteral(
    "CREATE VIEW OPENORDERS AS SELECT ORDERNO, CUSTNO, ORDERDATE, TOTAL FROM ORDERS WHERE STATUS = 'O';"
    "CREATE VIEW CUSTBYCITY AS SELECT CUSTNO, NAME, CITY, COUNTRY FROM CUSTOMER;");

struct SampleFile
{
    QString name;
    CatalogueFiles::Description description;
};

// Built once, on first call, and shared afterwards. Each entry pairs a file name with its
// catalogue type code (PF, TB, IX, VW, LF), its text and its keys; only CUSTBYCITY has keys, CITY
// then NAME, each with the direction 'A'.
const QList<SampleFile> &sampleFiles()
{
    using Key = CatalogueFiles::Key;
    static const QList<SampleFile> files = {
        {QStringLiteral("CUSTOMER"), {QStringLiteral("PF"), QStringLiteral("Customer master"), {}}},
        {QStringLiteral("ORDERLINE"), {QStringLiteral("PF"), QStringLiteral("Order lines"), {}}},
        {QStringLiteral("ITEM"), {QStringLiteral("TB"), QStringLiteral("Items for sale"), {}}},
        {QStringLiteral("ORDERS"), {QStringLiteral("TB"), QStringLiteral("Order headers"), {}}},
        {QStringLiteral("ORDERLINE2"), {QStringLiteral("IX"), QStringLiteral("Order lines by item"), {}}},
        {QStringLiteral("OPENORDERS"), {QStringLiteral("VW"), QStringLiteral("Orders not yet shipped"), {}}},
        {QStringLiteral("CUSTBYCITY"),
         {QStringLiteral("LF"), QStringLiteral("Customers by city"),
          {Key{QStringLiteral("CITY"), u'A'}, Key{QStringLiteral("NAME"), u'A'}}}},
    };
    return files;
}

} // namespace

SampleFiles::SampleFiles(const HostStorage &storage)
    : m_storage(storage)
{
}

bool SampleFiles::create(QString *error) const
{
    SqliteConnection db;
    SqlError failure;
    // The open and the view script report through SqlError, whose text is copied to the caller;
    // the catalogue calls that follow fill `error` themselves.
    if (!db.open(m_storage.libraryPath(HostNames::sampleLibrary), &failure) || !db.execute(views, &failure)) {
        *error = failure.text;
        return false;
    }
    const CatalogueFiles catalogue(m_storage);
    if (!catalogue.refresh(error))
        return false;
    // Stops at the first file the catalogue cannot describe, and files after it are left as the
    // refresh made them.
    for (const SampleFile &file : sampleFiles()) {
        if (!catalogue.describe(HostNames::sampleLibrary, file.name, file.description, error))
            return false;
    }
    return true;
}
