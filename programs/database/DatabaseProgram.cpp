/*
 * Supplies the database program's application settings and the table of its tool windows and
 * commands. setUpApplication sets the title, help file and window icon. views builds a
 * ViewRegistry from the shell's own views, command handlers for options, privileges and index
 * creation, and the hand-off of index rows to the index creation window. It then adds the explain
 * views and one window factory per tool, keyed by a string id.
 */
#include "programs/database/DatabaseProgram.h"

#include "clientshell/TPrivForm.h"
#include "clientshell/TPropForm.h"
#include "indextools/advisor/TIdxMgrForm.h"
#include "indextools/autodba/actions/ConsoleActions.h"
#include "indextools/autodba/console/TAutoDbaForm.h"
#include "indextools/create/TIdxCrtMgrForm.h"
#include "platform/Application.h"
#include "platform/ProgramIcon.h"
#include "programs/database/ExplainViews.h"
#include "clientshell/database/DatabaseShell.h"
#include "usage/analysis/TRptDetailForm.h"
#include "usage/analysis/TRptMainForm.h"
#include "usage/analysis/TRptSelForm.h"
#include "usage/profiles/TProfileForm.h"
#include "usage/explorer/TDBIAForm.h"

#include <QApplication>

namespace DatabaseProgram {

void setUpApplication()
{
    // The sign-on and the waits of the host library look at the title.
    Application::setTitle(QStringLiteral("Pilvaro - Quillantrex Technology"));
    Application::setHelpFile(QStringLiteral("ykdbhelp.html"));
    QApplication::setWindowIcon(ProgramIcon::of(ProgramIcon::Program::Database));
}

ViewRegistry views()
{
    ViewRegistry registry;
    DatabaseShell::addViewTable(registry);
    // Each tool window registers here: registry.addView(id, placement, factory).
    registry.addCommand(ViewRegistry::Command::Options, [](const ToolContext &, QWidget *parent) { TPropForm::open(parent); });
    registry.addCommand(ViewRegistry::Command::Privileges,
                        [](const ToolContext &, QWidget *parent) { TPrivForm::open(parent); });
    registry.addCommand(ViewRegistry::Command::CreateIndex,
                        [](const ToolContext &context, QWidget *parent) { TIdxCrtMgrForm::open(context, parent, {}); });
    // Another tool can pass index rows and a category here, and they open in the same index
    // creation window that the command above opens.
    registry.setIndexHandOff(
        [](const ToolContext &context, QWidget *owner, const QList<IdxListRow> &rows, const QString &category) {
            TIdxCrtMgrForm::open(context, owner, rows, category);
        });
    ExplainViews::add(registry);
    // Each factory builds a new window from the request's tool context, with the given widget as
    // parent, and returns it to the registry.
    registry.addView(QStringLiteral("DATACOL"), ViewRegistry::Placement::MdiChild, [](const ViewRequest &request, QWidget *parent) {
        return new TProfileForm(request.context, parent);
    });
    registry.addView(QStringLiteral("IDXADV"), ViewRegistry::Placement::MdiChild, [](const ViewRequest &request, QWidget *parent) {
        return new TIdxMgrForm(request.context, parent);
    });
    registry.addView(
        QStringLiteral("DBE"), ViewRegistry::Placement::MdiChild,
        [](const ViewRequest &request, QWidget *parent) { return new TDBIAForm(parent, request.context.connection); });
    registry.addView(QStringLiteral("AUTODBA"), ViewRegistry::Placement::MdiChild, [](const ViewRequest &request, QWidget *parent) {
        // The console form gets a newly made ConsoleActions through a unique pointer.
        return new TAutoDbaForm(request.context, std::make_unique<ConsoleActions>(), parent);
    });
    registry.addView(QStringLiteral("RPTMAIN"), ViewRegistry::Placement::MdiChild, [](const ViewRequest &request, QWidget *parent) {
        return new TRptMainForm(request.context, parent);
    });
    registry.addView(QStringLiteral("ANZDETAIL"), ViewRegistry::Placement::MdiChild, [](const ViewRequest &request, QWidget *parent) {
        return new TRptSelForm(request.context, parent);
    });
    // Of the views added here, only ANZMGR is placed as a tool window rather than an MDI child.
    registry.addView(QStringLiteral("ANZMGR"), ViewRegistry::Placement::ToolWindow, [](const ViewRequest &request, QWidget *parent) {
        return new TRptDetailForm(request.context, parent);
    });
    return registry;
}

} // namespace DatabaseProgram
