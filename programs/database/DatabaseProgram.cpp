#include "programs/database/DatabaseProgram.h"

#include "clientshell/TMainForm.h"
#include "clientshell/TPrivForm.h"
#include "clientshell/TPropForm.h"
#include "explain/ui/TSqlExplainForm.h"
#include "indextools/advisor/TIdxMgrForm.h"
#include "indextools/autodba/actions/ConsoleActions.h"
#include "indextools/autodba/console/TAutoDbaForm.h"
#include "indextools/create/TIdxCrtMgrForm.h"
#include "platform/Application.h"
#include "platform/ProgramIcon.h"
#include "programs/database/ExplainViews.h"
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
    // Each tool window registers here: registry.addView(id, placement, factory).
    registry.addCommand(ViewRegistry::Command::Options, &TPropForm::open);
    registry.addCommand(ViewRegistry::Command::Privileges, &TPrivForm::open);
    registry.addCommand(ViewRegistry::Command::CreateIndex,
                        [](QWidget *parent) { TIdxCrtMgrForm::open(parent, {}); });
    TSqlExplainForm::setIndexDialog([](QWidget *owner, const QList<IdxListRow> &rows, const QString &category) {
        TIdxCrtMgrForm::open(owner, rows, category);
    });
    ExplainViews::add(registry);
    registry.addView(QStringLiteral("DATACOL"), ViewRegistry::Placement::MdiChild, [](const ViewRequest &, QWidget *parent) {
        return new TProfileForm(UsageEnvironment::fromMainForm(), parent);
    });
    registry.addView(QStringLiteral("IDXADV"), ViewRegistry::Placement::MdiChild, [](const ViewRequest &, QWidget *parent) {
        auto *main = qobject_cast<TMainForm *>(parent);
        return main ? new TIdxMgrForm({main->hostLevels().ServerVersion, main->AssistLevel,
                                       [main](const QString &code) { return main->CheckPriv(code); }},
                                      parent)
                    : nullptr;
    });
    registry.addView(QStringLiteral("DBE"), ViewRegistry::Placement::MdiChild,
                     [](const ViewRequest &, QWidget *parent) { return new TDBIAForm(parent); });
    registry.addView(QStringLiteral("AUTODBA"), ViewRegistry::Placement::MdiChild, [](const ViewRequest &, QWidget *parent) {
        return new TAutoDbaForm(AutoDbaEnvironment::fromMainForm(), std::make_unique<ConsoleActions>(), parent);
    });
    registry.addView(QStringLiteral("RPTMAIN"), ViewRegistry::Placement::MdiChild, [](const ViewRequest &, QWidget *parent) {
        return new TRptMainForm(AnalysisEnvironment::fromMainForm(), parent);
    });
    registry.addView(QStringLiteral("ANZDETAIL"), ViewRegistry::Placement::MdiChild, [](const ViewRequest &, QWidget *parent) {
        return new TRptSelForm(AnalysisEnvironment::fromMainForm(), parent);
    });
    registry.addView(QStringLiteral("ANZMGR"), ViewRegistry::Placement::ToolWindow, [](const ViewRequest &, QWidget *parent) {
        return new TRptDetailForm(AnalysisEnvironment::fromMainForm(), parent);
    });
    return registry;
}

} // namespace DatabaseProgram
