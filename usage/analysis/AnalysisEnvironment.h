#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

// What the analysis windows take from the program's main window: the product's data
// library, the view dispatcher, the analysis report launcher, the privilege gate and
// the main window's fields that name the open navigation window (ResultPaine) and
// reports-and-filters window (MgrPaine).
struct AnalysisEnvironment
{
    QString dataLibrary;
    std::function<QWidget *(const QString &viewId)> activateView;
    std::function<void(const QString &report, const QString &table)> activateReport4;
    std::function<bool(const QString &code)> checkPriv;
    QPointer<QWidget> *ResultPaine = nullptr;
    QPointer<QWidget> *MgrPaine = nullptr;

    // Changing the shared catalogue is for whoever may change the product's options.
    bool mayChangeCatalogue() const { return !checkPriv || checkPriv(QStringLiteral("DBAOPT")); }

    // The database program's main window.
    static AnalysisEnvironment fromMainForm();
};
