// resources: resource policy templates and their assignment to profiles by time frame.

#include "clientshell/ProgramShell.h"
#include "resources/shell/ResourcesShell.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    ResourcesShell::setUpApplication();
    ProgramShell mainForm(ResourcesShell::describe());
    if (!mainForm.isUsable())
        return 1;
    return app.exec();
}
