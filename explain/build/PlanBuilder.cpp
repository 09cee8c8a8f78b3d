/*
 * Builds a plan tree from a job's optimizer messages, handling them one at a time in order. Each
 * message is first passed to DbMon and split into fields. A join-opening message may then close
 * the open nested-loop join, and a table maps the message id to its handler in the access, list or
 * temporary-object helpers, all of which share one build state. After the last message, open joins
 * and unions are resolved and the first remaining chain becomes the root's step. Messages that
 * lack fields or monitor columns are gathered and reported in one box at the end.
 */
#include "explain/build/PlanBuilder.h"

#include "explain/input/MessageFields.h"
#include "explain/input/MessageKey.h"
#include "explain/memory/StepArena.h"

namespace {
// Lines named by the box about incomplete messages; the rest are counted.
const int incompleteLines = 10;

bool keepsJoinOpen(quint64 key)
{
    // These CPI messages leave an open nested-loop join open; any other CPI message resolves it
    // first.
    return key == messageKey("CPI432F") || key == messageKey("CPI432C")
           || key == messageKey("CPI4338");
}
} // namespace

// Every helper holds a reference to m_state, and the temporary handler also uses m_resolver.
PlanBuilder::PlanBuilder(const PlanContext &context, const MonitorRows *rows)
    : m_state(context, rows)
    , m_resolver(m_state)
    , m_lists(m_state)
    , m_access(m_state)
    , m_temporary(m_state, m_resolver)
{
}

void PlanBuilder::CPF427F(const QString &message)
{
    m_lists.CPF427F(MessageFields(message));
}

std::unique_ptr<TSqlPlan> PlanBuilder::BuildPlan(const QStringList &MsgList)
{
    // GroupByCount is reset even for an empty list, which returns null without building anything.
    m_state.GroupByCount = 0;
    if (MsgList.isEmpty())
        return {};
    m_state.UnionProcessingDone = false;
    const StepArena::Scope arena;
    // What the pool and the figures remember lies in an earlier build's arena.
    m_state.texts.clear();
    m_state.figures.clear();
    for (int i = 0; i < MsgList.size(); ++i)
        handle(MsgList[i], i + 1);

    auto root = std::make_unique<TSqlPlan>();
    root->SqlStmt = m_state.context.statement;
    // A join still open after the last message is resolved before the unions.
    if (m_state.NestedJoin)
        m_resolver.ResolveJoins();
    m_resolver.ResolveUnions();
    PendingSubPlans::SubPlans remaining = m_state.SubPlanList.takeAll();
    // Only the first remaining chain becomes the root's step, and the others are dropped with
    // remaining; a first chain without a step gives a null plan.
    if (!remaining.empty()) {
        if (remaining.front()->Step)
            root->Step = std::move(remaining.front()->Step);
        else
            root.reset();
    }
    // Incomplete messages are reported even when the plan is null.
    reportIncomplete();
    return root;
}

std::unique_ptr<TSqlPlan> PlanBuilder::buildSaved(const SavedPlan &saved, PlanContext context)
{
    context.statement = saved.LastSql;
    // A saved plan is rebuilt with its own SQL and with statistics collection off, so GetIndexType
    // treats every bitmap index as type E.
    context.NoStatsCollection = true;
    // A fresh builder is used, so this builder's chains and counts are left untouched.
    PlanBuilder builder(context);
    return builder.BuildPlan(saved.MsgList);
}

void PlanBuilder::handle(const QString &message, int number)
{
    // DbMon sees every message, whether or not it has a handler.
    m_state.DbMon.ProcDbMon(message);
    const MessageFields fields(message, &m_state.texts);
    // The message id is the first seven characters, such as "CPI4329".
    const QStringView id = QStringView(message).left(7);
    const quint64 key = messageKey(id);
    // Join handling runs before dispatch; CPI4326 and CPI4327 are handled there and have no
    // dispatch entry.
    closeOrOpenJoin(id, key, fields);
    dispatch(key, fields);
    // Handlers change the first step of the last chain only.
    if (TSubPlan *last = m_state.SubPlanList.last())
        m_state.SubPlanList.refile(last);
    noteIncomplete(id, number, fields);
}

void PlanBuilder::closeOrOpenJoin(QStringView id, quint64 key, const MessageFields &fields)
{
    // A joined index access continues the open join unless field 11 is "1", which starts a new
    // join; a joined table scan always starts a new one.
    if (key == messageKey("CPI4326")) {
        if (m_state.NestedJoin && fields.optionalField(11) == QLatin1String("1"))
            m_resolver.ResolveJoins();
        m_access.CPI4326(fields);
        m_state.NestedJoin = true;
    } else if (key == messageKey("CPI4327")) {
        if (m_state.NestedJoin)
            m_resolver.ResolveJoins();
        m_access.CPI4327(fields);
        m_state.NestedJoin = true;
    } else if (m_state.NestedJoin && id.startsWith(QLatin1String("CPI")) && !keepsJoinOpen(key)) {
        m_resolver.ResolveJoins();
    }
}

void PlanBuilder::dispatch(quint64 key, const MessageFields &fields)
{
    using Handler = void (*)(PlanBuilder &, const MessageFields &);
    // The table is static, so the keys are computed once; CPI4331 shares the CPI4330 handler.
    static const struct
    {
        quint64 key;
        Handler handler;
    } handlers[] = {
        {messageKey("CPI4321"), [](PlanBuilder &b, const MessageFields &f) { b.m_temporary.CPI4321(f); }},
        {messageKey("CPI4322"), [](PlanBuilder &b, const MessageFields &f) { b.m_temporary.CPI4322(f); }},
        {messageKey("CPI4324"), [](PlanBuilder &b, const MessageFields &f) { b.m_temporary.CPI4324(f); }},
        {messageKey("CPI4325"), [](PlanBuilder &b, const MessageFields &f) { b.m_temporary.CPI4325(f); }},
        {messageKey("CPI4328"), [](PlanBuilder &b, const MessageFields &f) { b.m_access.CPI4328(f); }},
        {messageKey("CPI4329"), [](PlanBuilder &b, const MessageFields &f) { b.m_access.CPI4329(f); }},
        {messageKey("CPI4333"), [](PlanBuilder &b, const MessageFields &f) { b.m_lists.CPI4333(f); }},
        {messageKey("CPI4338"), [](PlanBuilder &b, const MessageFields &f) { b.m_lists.CPI4338(f); }},
        {messageKey("CPF427F"), [](PlanBuilder &b, const MessageFields &f) { b.m_lists.CPF427F(f); }},
        {messageKey("CPI4330"), [](PlanBuilder &b, const MessageFields &f) { b.m_lists.CPI4330(f); }},
        {messageKey("CPI4331"), [](PlanBuilder &b, const MessageFields &f) { b.m_lists.CPI4330(f); }},
    };
    // An unknown id does nothing here, although it has already passed through DbMon and join
    // handling.
    for (const auto &entry : handlers) {
        if (key == entry.key) {
            entry.handler(*this, fields);
            return;
        }
    }
}

void PlanBuilder::noteIncomplete(QStringView id, int number, const MessageFields &fields)
{
    QStringList lacks;
    if (fields.lacksFields()) {
        // A single missing field reads "field 5", and a run reads "fields 5 to 8".
        lacks.append(fields.firstMissing() == fields.lastMissing()
                         ? QStringLiteral("field %1").arg(fields.firstMissing())
                         : QStringLiteral("fields %1 to %2").arg(fields.firstMissing())
                               .arg(fields.lastMissing()));
    }
    const QStringList columns = m_state.DbMon.takeMissing();
    if (!columns.isEmpty())
        lacks.append(QStringLiteral("the monitor columns %1").arg(columns.join(QStringLiteral(", "))));
    if (lacks.isEmpty())
        return;
    // Every incomplete message is counted, but only the first incompleteLines of them are named.
    ++m_incompleteCount;
    if (m_incomplete.size() < incompleteLines)
        m_incomplete.append(QStringLiteral("Message %1 (number %2) lacks %3.")
                                .arg(id.toString()).arg(number)
                                .arg(lacks.join(QStringLiteral(" and "))));
}

void PlanBuilder::reportIncomplete()
{
    if (m_incompleteCount == 0)
        return;
    QString text = QStringLiteral("Some optimizer messages are incomplete:\n")
                   + m_incomplete.join(QLatin1Char('\n'));
    // With 13 incomplete messages, 10 are named and the box adds "... and 3 more."
    if (m_incompleteCount > m_incomplete.size())
        text += QStringLiteral("\n... and %1 more.").arg(m_incompleteCount - m_incomplete.size());
    text += QStringLiteral("\nThe plan displayed shows what could be built from them and may not "
                           "be representative of the actual query implementation.");
    m_state.showBox(text);
}
