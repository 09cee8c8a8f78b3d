/*
 * Keeps a report catalogue in the registry under the family key. registerIfOlder compares the
 * version stored beside the catalogue with version() and, only when the stored one is older, calls
 * RegisterReports. That call stores the new version, deletes the catalogue key and writes one
 * subkey per entry of reports(). namesIn and fileOf only read the registry tree, so they see
 * whatever was last written there, not the built-in list.
 */
#include "resources/startup/ResourceReports.h"

#include "clientshell/Catalogue.h"
#include "platform/FamilyKey.h"
#include "platform/Registry.h"

namespace {

const QString versionValue = QStringLiteral("RVVersion");

} // namespace

QString ResourceReports::version()
{
    return QStringLiteral("4.0.0.000");
}

const QList<ResourceReports::Report> &ResourceReports::reports()
{
    // Built once, on the first call; each entry holds the display name, the report file and its
    // categories separated by semicolons.
    static const QList<Report> list{
        {"Adjustment History by Product", "ADJUSTMENT HISTORY BY PRODUCT.RPT", "History;Product"},
        {"User Policy by Product", "USER TO POLICY BY PRODUCT.RPT", "Policy;User;Product"},
        {"Policies by Interface", "FENDRALUX POLICIES.RPT", "Policy"},
        {"User Policies by Time", "USER TO POLICY BY TIME.RPT", "Policy;User"},
        {"Policies Assigned by Interface", "PRODUCT TO POLICY.RPT", "Policy;Product"},
        {"Operation Detail by User", "OPERATION DETAIL BY USER.RPT", "History;Operation"},
        {"Threshold Adjustments by User", "ADJUSTMENT THESHOLD BY USER.RPT", "History;User"},
        {"Adjustment History", "ADJUSTMENT HISTORY SYSTEM.RPT", "History"},
        {"Adjustment History by User", "ADJUSTMENT HISTORY BY USER.RPT", "History;User"},
        {"Adjustment Summary by Product", "ADJUSTMENT SUMMARY BY PRODUCT.RPT", "History;Product"},
        {"Adjustment Threshold History", "ADJUSTMENT THRESHOLD HISTORY.RPT", "History"},
        {"Adjustment Summary by Type", "ADJUSTMENT SUMMARY BY TYPE.RPT", "History"},
        {"Adjustment Threshold by Product", "ADJUSTMENT THRESHOLD BY PRODUCT.RPT", "History;Product"},
        {"Operation Summary by User", "OPERATION SUMMARY BY USER.RPT", "History;Operation;User"},
        {"Operation Summary", "OPERATION SUMMARY.RPT", "History;Operation"},
        {"Operation Time Estimates Summary by User", "OPERATION TIME ESTIMATES SUMMARY BY USER.RPT",
         "History;Operation;User"},
        {"Operation Time Estimates Summary", "OPERATION TIME ESTIMATES SUMMARY.RPT", "History;Operation"},
    };
    return list;
}

QString ResourceReports::root()
{
    return QStringLiteral("Fendralux");
}

QString ResourceReports::key()
{
    return FamilyKey::sub(QStringLiteral("Reports\\") + root());
}

bool ResourceReports::registerIfOlder()
{
    Registry registry;
    // Returns false without writing anything when the key cannot be opened, or when the stored
    // version is not older than version().
    if (!registry.openKey(Catalogue::reportsKey(), true))
        return false;
    if (!Catalogue::isOlder(registry.readString(versionValue), version()))
        return false;
    RegisterReports();
    return true;
}

void ResourceReports::RegisterReports()
{
    Registry registry;
    if (registry.openKey(Catalogue::reportsKey(), true))
        registry.writeString(versionValue, version());
    registry.closeKey();
    // Deleting the whole catalogue key first drops reports that are no longer in reports(), so
    // after the loop the tree matches the list.
    registry.deleteKey(key());
    for (const Report &report : reports()) {
        Registry entry;
        // A report whose key cannot be opened is skipped, and the rest are still written.
        if (!entry.openKey(key() + u'\\' + report.name, true))
            continue;
        entry.writeString(QStringLiteral("NAME"), report.name);
        entry.writeString(QStringLiteral("API"), QStringLiteral("ALL"));
        entry.writeString(QStringLiteral("CATEGORY"), report.category);
        entry.writeString(QStringLiteral("REPORT"), report.file);
        entry.writeString(QStringLiteral("HELP"), QStringLiteral("CURSEC.RTF"));
    }
}

QStringList ResourceReports::namesIn(const QString &category)
{
    Registry registry;
    if (!registry.openKeyReadOnly(key()))
        return {};
    QStringList names;
    for (const QString &name : registry.keyNames()) {
        Registry entry;
        if (!entry.openKeyReadOnly(key() + u'\\' + name))
            continue;
        // "Reports" selects every entry; any other category matches as a substring of CATEGORY, so
        // "User" picks both "History;User" and "Policy;User;Product". A subkey that cannot be
        // opened is left out.
        if (category == QLatin1String("Reports") || entry.readString(QStringLiteral("CATEGORY")).contains(category))
            names << name;
    }
    return names;
}

QString ResourceReports::fileOf(const QString &name)
{
    Registry entry;
    if (!entry.openKeyReadOnly(key() + u'\\' + name))
        return QString();
    return entry.readString(QStringLiteral("REPORT"));
}
