#include "clientshell/ViewRegistry.h"

void ViewRegistry::addAccess(const QString &id, const QStringList &privileges, const QString &refusal)
{
    // A second declaration for the same id replaces the first.
    m_access.insert(id.toUpper(), {privileges, refusal});
}

bool ViewRegistry::isDeclared(const QString &id) const
{
    return m_access.contains(id.toUpper());
}

QStringList ViewRegistry::privileges(const QString &id) const
{
    return m_access.value(id.toUpper()).privileges;
}

QString ViewRegistry::refusal(const QString &id) const
{
    return m_access.value(id.toUpper()).refusal;
}

void ViewRegistry::addView(const QString &id, Placement placement, Factory factory)
{
    // operator[] keeps whatever reuse prompt or further id was set on this entry earlier.
    View &view = m_views[id.toUpper()];
    view.placement = placement;
    view.factory = std::move(factory);
}

void ViewRegistry::setReusePrompt(const QString &id, ReusePrompt prompt)
{
    // This also creates a view entry, so hasView becomes true for the id even before any factory
    // is added.
    m_views[id.toUpper()].reusePrompt = std::move(prompt);
}

void ViewRegistry::addCommand(Command command, CommandHandler handler)
{
    m_commands.insert(command, std::move(handler));
}

void ViewRegistry::setExplainHandOff(ExplainHandOff handOff)
{
    m_explainHandOff = std::move(handOff);
}

void ViewRegistry::setIndexHandOff(IndexHandOff handOff)
{
    m_indexHandOff = std::move(handOff);
}

void ViewRegistry::addAction(const QString &id, Action action)
{
    m_actions.insert(id.toUpper(), std::move(action));
}

void ViewRegistry::addAlias(const QString &id, const QString &target, bool assistant)
{
    m_aliases.insert(id.toUpper(), {target.toUpper(), assistant});
}

void ViewRegistry::addStandIn(const QString &id, const QString &standIn)
{
    QStringList &standIns = m_standIns[id.toUpper()];
    if (!standIns.contains(standIn.toUpper()))
        standIns << standIn.toUpper();
}

void ViewRegistry::setFurtherView(const QString &id, const QString &furtherId)
{
    // Recorded both ways: setFurtherView("a", "a2") sets A's further id to A2 and maps A2 back to
    // A.
    m_views[id.toUpper()].furtherId = furtherId.toUpper();
    m_furtherOf.insert(furtherId.toUpper(), id.toUpper());
}

ViewRegistry::Action ViewRegistry::action(const QString &id) const
{
    return m_actions.value(id.toUpper());
}

ViewRequest ViewRegistry::resolve(ViewRequest request) const
{
    // An alias names a view, never another alias.
    const auto alias = m_aliases.constFind(request.id.toUpper());
    if (alias != m_aliases.cend()) {
        request.id = alias->target;
        // The assistant flag survives only when both the request and the alias allow it.
        request.assistant = request.assistant && alias->assistant;
    }
    return request;
}

bool ViewRegistry::answers(const QString &id, const QString &windowName) const
{
    // The window name is compared as it stands, so it matches only when it was stored upper-case.
    return windowName == id.toUpper() || m_standIns.value(id.toUpper()).contains(windowName);
}

QString ViewRegistry::furtherView(const QString &id) const
{
    return m_views.value(id.toUpper()).furtherId;
}

QString ViewRegistry::factoryOf(const QString &id) const
{
    // Gives the base view for a further view, otherwise the id itself: "a2" gives "A" after the
    // mapping above, and "b" gives "B".
    return m_furtherOf.value(id.toUpper(), id.toUpper());
}

bool ViewRegistry::isFurtherView(const QString &id) const
{
    return m_furtherOf.contains(id.toUpper());
}

bool ViewRegistry::hasView(const QString &id) const
{
    return m_views.contains(id.toUpper());
}

ViewRegistry::Placement ViewRegistry::placement(const QString &id) const
{
    return m_views.value(id.toUpper()).placement;
}

QWidget *ViewRegistry::create(const QString &id, const ViewRequest &request,
                             QWidget *parent) const
{
    const View view = m_views.value(id.toUpper());
    return view.factory ? view.factory(request, parent) : nullptr;
}

bool ViewRegistry::reuse(const QString &id, QWidget *openWindow) const
{
    const View view = m_views.value(id.toUpper());
    // A view without a reuse prompt always reuses its open window.
    return !view.reusePrompt || view.reusePrompt(openWindow);
}

bool ViewRegistry::hasCommand(Command command) const
{
    return m_commands.contains(command);
}

void ViewRegistry::run(Command command, const ToolContext &context, QWidget *parent) const
{
    // An unknown command gives an empty handler, and nothing runs.
    if (const CommandHandler handler = m_commands.value(command))
        handler(context, parent);
}
