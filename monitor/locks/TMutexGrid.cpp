/*
 * Mutex-detector window built on WaitDetector. It binds a 4-byte OPTION parameter and registers a
 * menu entry and a toolbar button that both call EndSelectedJobs, plus refresh commands. It
 * refreshes once during construction. EndSelectedJobs lets mayAct check the selection and
 * authorization, then runs JobActions with "end".
 */
#include "monitor/locks/TMutexGrid.h"

#include "clientshell/widgets/TBsDataGrid.h"
#include "hostaccess/wire/TBsDescriptor.h"
#include "monitor/locks/JobActions.h"


TMutexGrid::TMutexGrid(const ToolContext &context, QWidget *parent)
    : WaitDetector(context, QStringLiteral("ardova/MONITOR - Mutex detector"), QStringLiteral("MutexGrid"),
                   QStringLiteral("YKMTXWAIT"), parent)
    , MutexGrid(grid())
{
    MutexGrid->DloPath = QStringLiteral("MTXGRID.DLO");
    // Bound by address, so Option's value at each refresh is the one sent.
    parameters().DefineParm(QStringLiteral("OPTION"), &Option, Wire::RemoteLong, 4, Wire::UsageIn);
    // One lambda is shared so the menu entry, the Delete key and the toolbar button all do the
    // same thing.
    const auto end = [this] { EndSelectedJobs(); };
    // F5 refreshes through the window's key handling.
    buildCommands({ToolCommand::command(QStringLiteral("Deletemutexsets1"), QStringLiteral("&End job(s)"), end)
                       .withKeysAnywhere(Qt::Key_Delete),
                   refreshCommand(QStringLiteral("RefreshF51"), QStringLiteral("Re&fresh"))},
                  {refreshCommand(QStringLiteral("RefreshButton"), QStringLiteral("Refresh (F5)")),
                   ToolCommand::command(QStringLiteral("DeleteButton"), QStringLiteral("End selected job(s)"), end)});
    RefreshClick();
}

void TMutexGrid::EndSelectedJobs()
{
    // The selection prompt is built from noun.
    if (mayAct(QStringLiteral("Please select (highlight) ") + noun + QStringLiteral(" first."),
               QStringLiteral("You are not authorized to end jobs.  Contact your administrator for authorization.")))
        JobActions::run(*this, QStringLiteral("end"));
}
