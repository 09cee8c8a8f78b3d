/*
 * Lock-detector window built on WaitDetector. It binds three job filter parameters, registers
 * hold, end and refresh commands, and refreshes once during construction. Hold and end go through
 * jobAction, which lets mayAct check the selection and authorization before JobActions::run.
 */
#include "monitor/locks/TLockGrid.h"

#include "clientshell/widgets/TBsDataGrid.h"
#include "hostaccess/wire/TBsDescriptor.h"
#include "monitor/locks/JobActions.h"


TLockGrid::TLockGrid(const ToolContext &context, QWidget *parent)
    : WaitDetector(context, QStringLiteral("ardova/MONITOR - Lock detector"), QStringLiteral("LockGrid"),
                   QStringLiteral("YKLOCKCF"), parent)
    , LockGrid(grid())
{
    LockGrid->DloPath = QStringLiteral("LOCKGRID.DLO");
    // Each is bound by address to a member string 11 characters wide, before the first refresh, so
    // every request sends their values at that moment.
    for (auto [name, variable] : {std::pair{"JOBNAME", &JobName}, {"JOBUSER", &JobUser}, {"JOBNUM", &JobNumber}})
        parameters().DefineParm(QLatin1String(name), variable, Wire::RemoteChar, 11, Wire::UsageIn);
    // Both command lists carry a refresh command under different object names.
    buildCommands({ToolCommand::command(QStringLiteral("HoldJob1"), QStringLiteral("Hold/Release Job"),
                                        [this] { HoldJob1Click(); }),
                   ToolCommand::command(QStringLiteral("EndJob1"), QStringLiteral("End Job"),
                                        [this] { EndJob1Click(); }),
                   refreshCommand(QStringLiteral("RefreshF51"), QStringLiteral("Refresh (F5)"))},
                  {refreshCommand(QStringLiteral("ToolButton1"), QStringLiteral("Refresh (F5)"))});
    // The first load runs only after the parameters are bound.
    RefreshClick();
}

void TLockGrid::HoldJob1Click()
{
    jobAction(QStringLiteral("hold"));
}

void TLockGrid::EndJob1Click()
{
    jobAction(QStringLiteral("end"));
}

void TLockGrid::jobAction(const QString &action)
{
    // The action word goes into the refusal, for example "You are not authorized to hold jobs."
    if (mayAct(QStringLiteral("Please select (highlight) a job first."),
               QStringLiteral("You are not authorized to ") + action
                   + QStringLiteral(" jobs.  Contact your administrator for authorization.")))
        JobActions::run(*this, action);
}
