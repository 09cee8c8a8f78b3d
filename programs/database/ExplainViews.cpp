#include "programs/database/ExplainViews.h"

#include "clientshell/TMainForm.h"
#include "explain/ui/TDupSqlForm.h"
#include "explain/ui/TSqlExplainForm.h"
#include "hostaccess/ActiveSystem.h"
#include "hostaccess/TBsComm.h"

namespace ExplainViews {

namespace {

TSqlExplainForm::Host hostOf(TMainForm *main)
{
    const HostLevels &levels = main->hostLevels();
    const TBsComm *connection = ActiveSystem::connection();
    return {connection ? connection->SystemName() : QString(),
            levels.As400Version,
            levels.ProgramLibrary,
            levels.DataLibrary,
            [main](const QString &code) { return main->CheckPriv(code); },
            [main](const QString &viewId) { main->ActivateView(viewId); }};
}

} // namespace

void add(ViewRegistry &registry)
{
    registry.addView(QStringLiteral("EXPLAIN"), ViewRegistry::Placement::MdiChild,
                     [](const ViewRequest &request, QWidget *parent) -> QWidget * {
                         auto *main = qobject_cast<TMainForm *>(parent);
                         if (!main)
                             return nullptr;
                         auto *form = new TSqlExplainForm(hostOf(main));
                         if (request.assistant)
                             form->ShowAssist();
                         return form;
                     });
    registry.setReusePrompt(QStringLiteral("EXPLAIN"), &TDupSqlForm::useExisting);
}

} // namespace ExplainViews
