#include "indextools/autodba/console/AutoDbaEnvironment.h"

#include "clientshell/CheckPTF.h"
#include "clientshell/TMainForm.h"

// Copies the main window's host levels, grid font and grid colour into a value. With no main
// window, checkPriv grants every code and the other fields keep their defaults, such as the white
// grid colour.
AutoDbaEnvironment AutoDbaEnvironment::fromMainForm()
{
    AutoDbaEnvironment environment;
    environment.checkPtf = [](const QString &ptf, const QString &product) { return CheckPTF(ptf, product); };
    environment.checkPriv = [](const QString &code) { return !MainForm || MainForm->CheckPriv(code); };
    if (!MainForm)
        return environment;
    environment.as400Version = MainForm->hostLevels().As400Version;
    environment.programLibrary = MainForm->hostLevels().ProgramLibrary;
    environment.gridFont = MainForm->GridFont.font;
    environment.gridColor = MainForm->GridColor;
    return environment;
}
