/*
 * Copies the libraries, OS level and assist level from the global main window, and wraps its
 * privilege check, view and report activation, the PTF check and the schedule editor in callbacks.
 * Without a main window every field keeps its default.
 */
#include "usage/profiles/UsageEnvironment.h"

#include "clientshell/CheckPTF.h"
#include "clientshell/TMainForm.h"
#include "platform/Dialogs.h"
#include "clientshell/schedules/TCollectOptionForm.h"

UsageEnvironment UsageEnvironment::fromMainForm()
{
    UsageEnvironment environment;
    // The callbacks stay empty std::function objects here, so calling one would throw
    // std::bad_function_call.
    if (!MainForm)
        return environment;
    const HostLevels &levels = MainForm->hostLevels();
    environment.programLibrary = levels.ProgramLibrary;
    environment.dataLibrary = levels.DataLibrary;
    environment.as400Version = levels.As400Version;
    environment.assistLevel = MainForm->AssistLevel;
    // The lambdas capture nothing and look up MainForm on each call, so a main window that is gone
    // by then gives false, an empty string or no action.
    environment.checkPriv = [](const QString &code) { return MainForm && MainForm->CheckPriv(code); };
    environment.activateView = [](const QString &viewId) {
        if (MainForm)
            MainForm->ActivateView(viewId);
    };
    environment.activateReport3 = [](const QString &reportId, const QString &table) {
        return MainForm ? MainForm->ActivateReport3(reportId, table) : QString();
    };
    environment.checkPtf = [](const QString &ptf, const QString &product) { return CheckPTF(ptf, product); };
    environment.scheduleProfile = [](QWidget *parent, qint64 profileId, const QString &caption) {
        TCollectOptionForm editor(parent);
        editor.setWindowTitle(caption);
        // The id is cast to int for the editor.
        editor.ProfileId = int(profileId);
        Dialogs::execModal(&editor);
    };
    return environment;
}
