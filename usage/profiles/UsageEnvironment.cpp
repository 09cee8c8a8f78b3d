#include "usage/profiles/UsageEnvironment.h"

#include "clientshell/TMainForm.h"

UsageEnvironment UsageEnvironment::fromMainForm()
{
    UsageEnvironment environment;
    if (!MainForm)
        return environment;
    const HostLevels &levels = MainForm->hostLevels();
    environment.programLibrary = levels.ProgramLibrary;
    environment.dataLibrary = levels.DataLibrary;
    environment.as400Version = levels.As400Version;
    environment.assistLevel = MainForm->AssistLevel;
    environment.checkPriv = [](const QString &code) { return MainForm && MainForm->CheckPriv(code); };
    environment.activateView = [](const QString &viewId) {
        if (MainForm)
            MainForm->ActivateView(viewId);
    };
    return environment;
}
