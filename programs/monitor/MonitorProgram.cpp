/*
 * Builds the monitor's program description from the monitor shell's own, adds an MDI child view
 * whose factory makes a new TSqlExplainForm for each request, and registers an explain hand-off
 * that opens that same view by its id and passes the statements on.
 */
#include "programs/monitor/MonitorProgram.h"

#include "explain/ui/TSqlExplainForm.h"
#include "monitor/shell/MonitorShell.h"

namespace MonitorProgram {

ProgramDescription describe(const std::shared_ptr<MonitorState> &state)
{
    ProgramDescription description = MonitorShell::describe(state);
    const QString explainId = QStringLiteral("EXPLAIN");
    description.views.addView(explainId, ViewRegistry::Placement::MdiChild,
                              [](const ViewRequest &request, QWidget *) -> QWidget * {
                                  auto *form = new TSqlExplainForm(request.context);
                                  form->setWindowTitle(QStringLiteral("SQL Optimizer"));
                                  return form;
                              });
    description.views.setExplainHandOff([explainId](const ToolContext &context, const QStringList &statements) {
        // Without an activateView function, or when the activated widget is not a TSqlExplainForm,
        // the form is null and the hand-off returns false without showing anything.
        auto *form = qobject_cast<TSqlExplainForm *>(context.activateView ? context.activateView(explainId) : nullptr);
        if (form)
            form->showStatements(statements);
        return form != nullptr;
    });
    return description;
}

} // namespace MonitorProgram
