#pragma once

#include "explain/build/AccessMessages.h"
#include "explain/build/ListMessages.h"
#include "explain/build/TempObjectMessages.h"
#include "explain/input/SqpFile.h"
#include "explain/model/TSqlPlan.h"
#include "explain/resolve/PlanBuildState.h"
#include "explain/resolve/PlanResolver.h"

// Turns the optimizer messages and database-monitor rows of one explain into a plan.
// One builder serves one build: it starts clean, so nothing of an earlier explain
// reaches it. The explain window, the saved plan files and the tests all build here.
// Names: PascalCase ones are the system's own and kept as it names them; camelCase
// functions and m_ members are ours.
class PlanBuilder
{
public:
    // rows may be null (a saved plan, or an explain that brought none back); they must
    // outlive the builder.
    explicit PlanBuilder(const PlanContext &context, const MonitorRows *rows = nullptr);

    // The run's own elapsed-time estimate, handed in before the build as the pseudo
    // message "CPF427F:)" followed by the seconds.
    void CPF427F(const QString &message);

    // Runs every message through its handler and resolves what is pending. No root when
    // there are no messages, or when the resolved plan has no first step.
    std::unique_ptr<TSqlPlan> BuildPlan(const QStringList &MsgList);

    // Rebuilds a saved plan without the host: no monitor rows, no index lookups, the
    // saved statement in place of the SQL pane's text.
    static std::unique_ptr<TSqlPlan> buildSaved(const SavedPlan &saved, PlanContext context);

    QString OverallTime() const { return m_state.OverallTime; }
    // The texts of the boxes the build showed, in order.
    QStringList boxes() const { return m_state.boxes; }

private:
    void handle(const QString &message, int number);
    void closeOrOpenJoin(QStringView id, quint64 key, const MessageFields &fields);
    void dispatch(quint64 key, const MessageFields &fields);
    void noteIncomplete(QStringView id, int number, const MessageFields &fields);
    void reportIncomplete();

    PlanBuildState m_state;
    PlanResolver m_resolver;
    ListMessages m_lists;
    AccessMessages m_access;
    TempObjectMessages m_temporary;
    QStringList m_incomplete;
    int m_incompleteCount = 0;
};
