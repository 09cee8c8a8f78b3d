#pragma once

#include <QString>

#include <functional>

// What the index manager takes from the program's main window.
struct IndexManagerEnvironment
{
    QString serverVersion = QStringLiteral("DBA1.0.000");
    QString assistLevel; // "WIZARD" when opened from the welcome chooser
    std::function<bool(const QString &code)> checkPriv;
};
