// database: the database administration tools of the suite in one MDI window.

#include "clientshell/database/TMainForm.h"
#include "programs/database/DatabaseProgram.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    DatabaseProgram::setUpApplication();
    TMainForm mainForm(DatabaseProgram::views());
    if (!mainForm.isUsable())
        return 1;
    return app.exec();
}
