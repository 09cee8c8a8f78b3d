// monitor: watches the host's active jobs and users and acts on them, in one MDI window.

#include "clientshell/ProgramShell.h"
#include "monitor/shell/MonitorShell.h"
#include "programs/monitor/MonitorProgram.h"
#include "monitor/common/MonitorState.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    MonitorShell::setUpApplication();
    ProgramShell mainForm(MonitorProgram::describe(std::make_shared<MonitorState>()));
    if (!mainForm.isUsable())
        return 1;
    return app.exec();
}
