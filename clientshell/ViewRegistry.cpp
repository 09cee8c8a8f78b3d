#include "clientshell/ViewRegistry.h"

void ViewRegistry::addView(const QString &id, Placement placement, Factory factory)
{
    View &view = m_views[id.toUpper()];
    view.placement = placement;
    view.factory = std::move(factory);
}

void ViewRegistry::setReusePrompt(const QString &id, ReusePrompt prompt)
{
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
    return !view.reusePrompt || view.reusePrompt(openWindow);
}

bool ViewRegistry::hasCommand(Command command) const
{
    return m_commands.contains(command);
}

void ViewRegistry::run(Command command, const ToolContext &context, QWidget *parent) const
{
    if (const CommandHandler handler = m_commands.value(command))
        handler(context, parent);
}
