// security: the access policies of the host's interfaces per profile and time period.

#include "clientshell/ProgramShell.h"
#include "security/SecurityShell.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    SecurityShell::setUpApplication();
    ProgramShell mainForm(SecurityShell::describe());
    if (!mainForm.isUsable())
        return 1;
    return app.exec();
}
