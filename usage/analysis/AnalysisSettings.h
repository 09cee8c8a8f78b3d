#pragma once

#include <QString>

#include <optional>

// The analysis settings (key Settings of the catalogue), with the options dialog's
// form defaults.
struct AnalysisSettings
{
    QString factTable;
    QString initialReport;
    bool filterManagement = true; // the fact subset is a view
    bool showFilterMessage = true;
    bool showFilterDelMessage = true;
    bool playFilterSound = false;
    bool cacheFactTable = false;
    QString filterSound;
    int rowLimit = 200;
    std::optional<bool> dropView; // absent: generated objects are dropped

    bool dropsGeneratedObjects() const { return dropView.value_or(true); }
    // The fact table the session starts from: the cached copy when asked for.
    QString originalFactTable() const { return cacheFactTable ? factTable + QLatin1Char('C') : factTable; }
};
