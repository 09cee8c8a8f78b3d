#pragma once

#include "usage/analysis/AnalysisSettings.h"
#include "usage/analysis/ReportEntry.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <optional>

class Registry;

// The analysis catalogue: reports, categories, the fact tables' filter columns, the
// last session's filters and the settings, under HKEY_LOCAL_MACHINE
// \SOFTWARE\Quillantrex\Analysis. Numbered lists are values "1", "2", ... read up to
// the first missing number. Failures come back as the registry's texts ("Failed to
// get data for '%s'", "Invalid data type for '%s'") or the store's own error.
class AnalysisCatalogue
{
public:
    static QString root();

    // The layout number a new register dialog takes: DloNumber + 1, written back.
    static std::optional<int> takeDloNumber(QString *error);

    static QStringList categories();
    static QStringList reportsOf(const QString &category);
    static bool reportExists(const QString &description);
    // Reads the report's key; a missing Navigate is an error.
    static std::optional<ReportEntry> readReport(const QString &description, QString *error);
    // Writes the report: its lists are rewritten from scratch and the report leaves
    // the categories it no longer names.
    static bool writeReport(const ReportEntry &entry, QString *error);
    // The reports associated with the report: the values of its numbered
    // AssociatedReports list and the names of any other values there.
    static QStringList associatedNames(const QString &description);

    // Reads the settings in the options dialog's order; a required one that is missing
    // or of another type keeps its value in `into`, the first such is the error, and
    // the others are read all the same.
    static bool readSettings(AnalysisSettings *into, QString *error);
    // FactTable and InitialReport (texts: missing reads as empty), and DropView.
    static AnalysisSettings readSessionSettings();
    static bool writeSettings(const AnalysisSettings &settings, QString *error);
    static std::optional<int> readRtWidth(QString *error);
    static bool writeRtWidth(int width);

    // Filter columns of a fact table: (column name, description) in stored order;
    // nothing when the key is missing.
    static std::optional<QList<QPair<QString, QString>>> factColumns(const QString &factTable);
    static bool writeFactColumns(const QString &factTable, const QList<QPair<QString, QString>> &columns,
                                 QString *error);
    // The column names offered directly under Facts.
    static QStringList offeredFactColumns();

    // Numbered lists.
    static QStringList readList(Registry &key, const QString &name);
    static bool writeList(Registry &key, const QString &name, const QStringList &items);

    // A required integer or flag of the open key.
    static std::optional<qint32> requiredInteger(const Registry &key, const QString &name, QString *error);

    static QString reportPath(const QString &description);
    static QString settingsPath();
    static QString filtersPath();
};
