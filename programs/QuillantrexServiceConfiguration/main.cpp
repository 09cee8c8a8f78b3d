// QuillantrexServiceConfiguration: switches the push service's debug log and redoes its
// configuration, restarting the service. Run it as root (or as a user polkit lets
// manage the unit who may write the service's store).

#include "platform/Application.h"
#include "platform/ProgramIcon.h"
#include "platform/servicecontrol/ServiceControl.h"
#include "pushservice/ServicePaths.h"
#include "pushservice/config/TDebugForm.h"

#include <QApplication>

int main(int argc, char **argv)
{
    ServicePaths::useServiceRegistry();
    QApplication application(argc, argv);
    Application::setTitle(QStringLiteral("QuillantrexServiceConfiguration"));
    QApplication::setWindowIcon(ProgramIcon::of(ProgramIcon::Program::ServiceConfiguration));
    ServiceControl control;
    TDebugForm form(control);
    form.show();
    return application.exec();
}
