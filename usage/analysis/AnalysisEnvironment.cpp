/*
 * Builds an AnalysisEnvironment from the MainForm global, wiring the callbacks to the main window
 * and pointing at its two window fields.
 */
#include "usage/analysis/AnalysisEnvironment.h"

#include "clientshell/TMainForm.h"

AnalysisEnvironment AnalysisEnvironment::fromMainForm()
{
    AnalysisEnvironment environment;
    // Without a main window every callback is empty, so mayChangeCatalogue() then returns true.
    if (!MainForm)
        return environment;
    environment.dataLibrary = MainForm->hostLevels().DataLibrary;
    // Each callback tests MainForm again when called, giving null, false or nothing if it has
    // become null.
    environment.activateView = [](const QString &viewId) { return MainForm ? MainForm->ActivateView(viewId) : nullptr; };
    environment.activateReport4 = [](const QString &report, const QString &table) {
        if (MainForm)
            MainForm->ActivateReport4(report, table);
    };
    environment.checkPriv = [](const QString &code) { return MainForm && MainForm->CheckPriv(code); };
    environment.ResultPaine = &MainForm->ResultPaine;
    environment.MgrPaine = &MainForm->MgrPaine;
    return environment;
}
