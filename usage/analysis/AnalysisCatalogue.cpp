/*
 * Reads and writes the analysis catalogue kept in the registry under root(): report keys, category
 * keys that list reports as values, per-fact-table filter columns and the Settings key. Every path
 * is built by path() from root(), and each call opens its own Registry object, so no state is
 * shared between calls. Required integers and flags go through requiredInteger, which tells a
 * missing value from one of another type. Reports keep several numbered lists ("1", "2", ...) in
 * subkeys, which readList and writeList handle for readReport and writeReport. Failures surface as
 * an error text through a QString pointer and an empty optional or false.
 */
#include "usage/analysis/AnalysisCatalogue.h"

#include "platform/Registry.h"

namespace {

QString failedToGet(const QString &name)
{
    return QStringLiteral("Failed to get data for '%1'").arg(name);
}

// Appends below to root() with one backslash, so reportPath("Sales") gives
// "\SOFTWARE\Quillantrex\Analysis\Reports\Sales".
QString path(const QString &below)
{
    return AnalysisCatalogue::root() + QLatin1Char('\\') + below;
}

// A key that cannot be opened gives an empty list, the same as a key with no subkeys.
QStringList keyNamesAt(const QString &keyPath)
{
    Registry key;
    return key.openKeyReadOnly(keyPath) ? key.keyNames() : QStringList();
}

QStringList valueNamesAt(const QString &keyPath)
{
    Registry key;
    return key.openKeyReadOnly(keyPath) ? key.valueNames() : QStringList();
}

// Always returns false, so a caller can copy the key's last error and return in one statement.
bool fail(const Registry &key, QString *error)
{
    *error = key.lastError();
    return false;
}

// Reads the required flags and integers one after another. One that is missing or of
// another type keeps the value it had and is reported (the first such); the others are
// still read, so that whoever writes the settings back does not put defaults over
// values that are stored and sound.
class RequiredReader
{
public:
    RequiredReader(const Registry &key, QString *error) : m_key(key), m_error(error) {}

    void flag(const QString &name, bool *into)
    {
        // A stored flag is an integer: any nonzero value, not just 1, reads as true.
        if (const auto value = next(name))
            *into = *value != 0;
    }
    void integer(const QString &name, int *into)
    {
        if (const auto value = next(name))
            *into = *value;
    }
    // Texts are not required: they are not type-checked and never affect ok().
    void text(const QString &name, QString *into) { *into = m_key.readString(name); }
    bool ok() const { return m_ok; }

private:
    // The m_ok test keeps the first failure's message; later failures still return nullopt, so
    // their fields stay as they were.
    std::optional<qint32> next(const QString &name)
    {
        QString error;
        const auto value = AnalysisCatalogue::requiredInteger(m_key, name, &error);
        if (!value && m_ok) {
            *m_error = error;
            m_ok = false;
        }
        return value;
    }

    const Registry &m_key;
    QString *m_error;
    bool m_ok = true;
};

} // namespace

QString AnalysisCatalogue::root()
{
    return QStringLiteral("\\SOFTWARE\\Quillantrex\\Analysis");
}

QString AnalysisCatalogue::reportPath(const QString &description)
{
    return path(QStringLiteral("Reports\\") + description);
}

QString AnalysisCatalogue::settingsPath()
{
    return path(QStringLiteral("Settings"));
}

QString AnalysisCatalogue::filtersPath()
{
    return path(QStringLiteral("Filters"));
}

// A flag is stored as an integer too, so the same check serves both; ValueType::None means the
// value does not exist.
std::optional<qint32> AnalysisCatalogue::requiredInteger(const Registry &key, const QString &name, QString *error)
{
    switch (key.valueType(name)) {
    case Registry::ValueType::Integer:
        return key.readInteger(name);
    case Registry::ValueType::None:
        *error = failedToGet(name);
        return std::nullopt;
    default:
        *error = QStringLiteral("Invalid data type for '%1'").arg(name);
        return std::nullopt;
    }
}

// Returns the incremented number, not the stored one: with DloNumber 7 it writes 8 and returns 8.
std::optional<int> AnalysisCatalogue::takeDloNumber(QString *error)
{
    Registry key;
    if (!key.openKey(root(), true)) {
        fail(key, error);
        return std::nullopt;
    }
    const auto number = requiredInteger(key, QStringLiteral("DloNumber"), error);
    if (!number)
        return std::nullopt;
    // If this write fails nothing is returned, so two callers cannot both take the number unless
    // the write succeeded.
    if (!key.writeInteger(QStringLiteral("DloNumber"), *number + 1)) {
        fail(key, error);
        return std::nullopt;
    }
    return *number + 1;
}

QStringList AnalysisCatalogue::categories()
{
    return keyNamesAt(path(QStringLiteral("Cat")));
}

QStringList AnalysisCatalogue::reportsOf(const QString &category)
{
    return valueNamesAt(path(QStringLiteral("Cat\\") + category));
}

bool AnalysisCatalogue::reportExists(const QString &description)
{
    return Registry().keyExists(reportPath(description));
}

QStringList AnalysisCatalogue::associatedNames(const QString &description)
{
    // The register dialog keeps the list numbered; a value named by a report counts too.
    Registry key;
    QStringList names;
    if (!key.openKeyReadOnly(reportPath(description) + QStringLiteral("\\AssociatedReports")))
        return names;
    for (const QString &name : key.valueNames()) {
        bool numbered = false;
        // Any name toInt accepts counts as numbered, including "0" or "-1", and yields its stored
        // string; other names are returned as they stand.
        name.toInt(&numbered);
        names << (numbered ? key.readString(name) : name);
    }
    return names;
}

QStringList AnalysisCatalogue::readList(Registry &key, const QString &name)
{
    QStringList items;
    const QString keyPath = key.currentPath();
    Registry list;
    // The subkey path is rebuilt from the open key's path, so `key` must already be open.
    if (!list.openKeyReadOnly(QLatin1Char('\\') + keyPath + QLatin1Char('\\') + name))
        return items;
    // Reading stops at the first missing number: with values 1, 2 and 4 the list is the first two
    // only.
    for (int n = 1; list.valueExists(QString::number(n)); ++n)
        items << list.readString(QString::number(n));
    return items;
}

bool AnalysisCatalogue::writeList(Registry &key, const QString &name, const QStringList &items)
{
    const QString listPath = QLatin1Char('\\') + key.currentPath() + QLatin1Char('\\') + name;
    Registry list;
    if (!list.openKey(listPath, true))
        return false;
    // Only the old entries that were read as the list go: values beyond its first gap
    // and values named otherwise were never shown, so they are kept as stored.
    int read = 0;
    // Counts the contiguous run from 1, the part readList would show: stored 1, 2, 3, 5 gives read
    // = 3.
    while (list.valueExists(QString::number(read + 1)))
        ++read;
    for (int n = 0; n < items.size(); ++n) {
        if (!list.writeString(QString::number(n + 1), items.at(n)))
            return false;
    }
    // Continuing that example with two items: 1 and 2 are overwritten, 3 is deleted and 5 is kept.
    for (int n = int(items.size()) + 1; n <= read; ++n) {
        if (!list.deleteValue(QString::number(n)))
            return false;
    }
    return true;
}

// A report whose key cannot be opened fails with the message for Navigate, the first required
// value.
std::optional<ReportEntry> AnalysisCatalogue::readReport(const QString &description, QString *error)
{
    Registry key;
    if (!key.openKeyReadOnly(reportPath(description))) {
        *error = failedToGet(QStringLiteral("Navigate"));
        return std::nullopt;
    }
    const auto navigate = requiredInteger(key, QStringLiteral("Navigate"), error);
    if (!navigate)
        return std::nullopt;
    ReportEntry entry;
    entry.description = description;
    entry.crystal = key.readString(QStringLiteral("Crystal"));
    entry.navigate = *navigate != 0;
    // Absent NoFilt leaves the entry's default in place, so absent and false can be told apart.
    if (key.valueExists(QStringLiteral("NoFilt")))
        entry.noFilt = key.readBool(QStringLiteral("NoFilt"));
    entry.navDesc = key.readString(QStringLiteral("NavDesc"));
    entry.navSql = key.readString(QStringLiteral("NavSql"));
    entry.navDlo = key.readString(QStringLiteral("NavDlo"));
    entry.filterDesc = key.readString(QStringLiteral("FilterDesc"));
    // Each list is a subkey of the report key; a missing subkey reads as an empty list.
    entry.sql = readList(key, QStringLiteral("SQL"));
    entry.associated = readList(key, QStringLiteral("AssociatedReports"));
    entry.categories = readList(key, QStringLiteral("Cat"));
    entry.filters = readList(key, QStringLiteral("Filters"));
    return entry;
}

// Writes stop at the first failure: categories already changed and values already written stay as
// they are.
bool AnalysisCatalogue::writeReport(const ReportEntry &entry, QString *error)
{
    Registry category;
    // The report leaves every category it was in; the list below puts it back.
    for (const QString &name : categories()) {
        // Opened with false, as on the read paths, and any category that fails to open is skipped
        // rather than reported.
        if (category.openKey(path(QStringLiteral("Cat\\") + name), false)
            && category.valueExists(entry.description) && !category.deleteValue(entry.description))
            return fail(category, error);
    }
    for (const QString &name : entry.categories) {
        // The report's membership is a value named after its description; only the name is read
        // back by reportsOf, the "1" is not.
        if (!category.openKey(path(QStringLiteral("Cat\\") + name), true)
            || !category.writeString(entry.description, QStringLiteral("1")))
            return fail(category, error);
    }
    Registry key;
    const bool written = key.openKey(reportPath(entry.description), true)
                         && key.writeString(QStringLiteral("Crystal"), entry.crystal)
                         && key.writeBool(QStringLiteral("Navigate"), entry.navigate)
                         && key.writeBool(QStringLiteral("NoFilt"), entry.noFilt.value_or(false))
                         && key.writeString(QStringLiteral("NavDesc"), entry.navDesc)
                         && key.writeString(QStringLiteral("NavSql"), entry.navSql)
                         && key.writeString(QStringLiteral("NavDlo"), entry.navDlo)
                         && key.writeString(QStringLiteral("FilterDesc"), entry.filterDesc)
                         && writeList(key, QStringLiteral("SQL"), entry.sql)
                         && writeList(key, QStringLiteral("Cat"), entry.categories)
                         && writeList(key, QStringLiteral("AssociatedReports"), entry.associated)
                         && writeList(key, QStringLiteral("Filters"), entry.filters);
    // written being true short-circuits fail; otherwise the error comes from the report key.
    return written || fail(key, error);
}

// Flags and RowLimit are required and the texts are not; into keeps its prior values for whatever
// is missing, so callers pass in the form defaults.
bool AnalysisCatalogue::readSettings(AnalysisSettings *into, QString *error)
{
    Registry key;
    // A missing Settings key reports FilterManagement, the first required value.
    if (!key.openKeyReadOnly(settingsPath())) {
        *error = failedToGet(QStringLiteral("FilterManagement"));
        return false;
    }
    RequiredReader read(key, error);
    read.flag(QStringLiteral("FilterManagement"), &into->filterManagement);
    read.flag(QStringLiteral("ShowFilterMessage"), &into->showFilterMessage);
    read.flag(QStringLiteral("ShowFilterDelMessage"), &into->showFilterDelMessage);
    read.flag(QStringLiteral("PlayFilterSound"), &into->playFilterSound);
    read.flag(QStringLiteral("CacheFactTable"), &into->cacheFactTable);
    read.text(QStringLiteral("FilterSound"), &into->filterSound);
    read.integer(QStringLiteral("RowLimit"), &into->rowLimit);
    read.text(QStringLiteral("FactTable"), &into->factTable);
    read.text(QStringLiteral("InitialReport"), &into->initialReport);
    // DropView is optional and stays unset when absent, so dropsGeneratedObjects() falls back to
    // true.
    if (key.valueExists(QStringLiteral("DropView")))
        into->dropView = key.readBool(QStringLiteral("DropView"));
    return read.ok();
}

// Never fails: an unopenable key gives the struct's defaults, and missing texts read as empty.
AnalysisSettings AnalysisCatalogue::readSessionSettings()
{
    AnalysisSettings settings;
    Registry key;
    if (!key.openKeyReadOnly(settingsPath()))
        return settings;
    settings.factTable = key.readString(QStringLiteral("FactTable"));
    settings.initialReport = key.readString(QStringLiteral("InitialReport"));
    if (key.valueExists(QStringLiteral("DropView")))
        settings.dropView = key.readBool(QStringLiteral("DropView"));
    return settings;
}

// Writes the options dialog's flags, FilterSound and RowLimit in order, stopping at the first
// failed write with earlier values already stored.
bool AnalysisCatalogue::writeSettings(const AnalysisSettings &settings, QString *error)
{
    Registry key;
    const bool written = key.openKey(settingsPath(), true)
                         && key.writeBool(QStringLiteral("FilterManagement"), settings.filterManagement)
                         && key.writeBool(QStringLiteral("ShowFilterMessage"), settings.showFilterMessage)
                         && key.writeBool(QStringLiteral("PlayFilterSound"), settings.playFilterSound)
                         && key.writeBool(QStringLiteral("CacheFactTable"), settings.cacheFactTable)
                         && key.writeString(QStringLiteral("FilterSound"), settings.filterSound)
                         && key.writeInteger(QStringLiteral("RowLimit"), settings.rowLimit)
                         && key.writeBool(QStringLiteral("ShowFilterDelMessage"), settings.showFilterDelMessage);
    return written || fail(key, error);
}

// A missing Settings key is reported as a missing RTWidth.
std::optional<int> AnalysisCatalogue::readRtWidth(QString *error)
{
    Registry key;
    if (!key.openKeyReadOnly(settingsPath())) {
        *error = failedToGet(QStringLiteral("RTWidth"));
        return std::nullopt;
    }
    return requiredInteger(key, QStringLiteral("RTWidth"), error);
}

bool AnalysisCatalogue::writeRtWidth(int width)
{
    Registry key;
    return key.openKey(settingsPath(), true) && key.writeInteger(QStringLiteral("RTWidth"), width);
}

// nullopt means the fact table's key could not be opened; an opened key with no values gives an
// empty list.
std::optional<QList<QPair<QString, QString>>> AnalysisCatalogue::factColumns(const QString &factTable)
{
    Registry key;
    if (!key.openKeyReadOnly(path(QStringLiteral("Facts\\") + factTable)))
        return std::nullopt;
    QList<QPair<QString, QString>> columns;
    for (const QString &name : key.valueNames())
        columns.append({name, key.readString(name)});
    return columns;
}

bool AnalysisCatalogue::writeFactColumns(const QString &factTable, const QList<QPair<QString, QString>> &columns,
                                         QString *error)
{
    Registry key;
    if (!key.openKey(path(QStringLiteral("Facts\\") + factTable), true))
        return fail(key, error);
    // Existing columns not in the list are left alone; a failed write leaves earlier columns
    // written.
    for (const auto &[name, description] : columns) {
        if (!key.writeString(name, description))
            return fail(key, error);
    }
    return true;
}

// Reads the value names of Facts itself, not the per-table subkeys that factColumns uses.
QStringList AnalysisCatalogue::offeredFactColumns()
{
    return valueNamesAt(path(QStringLiteral("Facts")));
}
