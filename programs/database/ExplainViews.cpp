/*
 * Registers the explain window's views with the registry: a factory for EXPLAIN MDI children, a
 * prompt before a duplicate is opened, and a hand-off that shows other tools' statements in a
 * PEXPLAIN view.
 */
#include "programs/database/ExplainViews.h"

#include "clientshell/ViewRegistry.h"
#include "explain/ui/TDupSqlForm.h"
#include "explain/ui/TSqlExplainForm.h"

namespace ExplainViews {

void add(ViewRegistry &registry)
{
    registry.addView(QStringLiteral("EXPLAIN"), ViewRegistry::Placement::MdiChild,
                     [](const ViewRequest &request, QWidget *) -> QWidget * {
                         auto *form = new TSqlExplainForm(request.context);
                         // Only requests that ask for the assistant get it.
                         if (request.assistant)
                             form->ShowAssist();
                         return form;
                     });
    registry.setReusePrompt(QStringLiteral("EXPLAIN"), &TDupSqlForm::useExisting);
    // Returns false when the context cannot activate views, or when the activated view is not an
    // explain form, so the caller knows the statements were not shown.
    registry.setExplainHandOff([](const ToolContext &context, const QStringList &statements) {
        auto *form = qobject_cast<TSqlExplainForm *>(context.activateView ? context.activateView(QStringLiteral("PEXPLAIN"))
                                                                          : nullptr);
        if (form)
            form->showStatements(statements);
        return form != nullptr;
    });
}

} // namespace ExplainViews
