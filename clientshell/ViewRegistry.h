#pragma once

#include "clientshell/ToolContext.h"

#include <QHash>
#include <QString>

#include <functional>

class QWidget;

// What the view dispatcher asks of a window factory.
struct ViewRequest
{
    QString id;            // upper-cased view id; SQL2 for a further explain window
    bool assistant = true; // false when the caller fills the window itself (PEXPLAIN, SQL2)
    ToolContext context;   // what the window takes from the main window
};

// The windows and modal commands the database main window opens, registered by the
// program that links the tools (programs/database/main.cpp) before the main window
// starts. The dispatcher owns the privilege rules; this registry only says how each
// window is made, so that each tool adds its own window here.
class ViewRegistry
{
public:
    // MDI children live in the main window's area; a tool window floats beside it.
    enum class Placement { MdiChild, ToolWindow };

    // Makes the view's window with `parent` (the main window) as its owner. Returns
    // nullptr when the tool decided not to open (and has told the user why).
    using Factory = std::function<QWidget *(const ViewRequest &request, QWidget *parent)>;
    // Asked when the view is already open: true to bring the open window to front,
    // false to open a further window under the view id SQL2.
    using ReusePrompt = std::function<bool(QWidget *openWindow)>;

    // Modal commands of the main window that tools provide.
    enum class Command { CreateIndex, Options, Privileges };
    using CommandHandler = std::function<void(const ToolContext &context, QWidget *parent)>;
    // The explain hand-off of the tool that provides explain windows (see ToolContext).
    using ExplainHandOff = std::function<bool(const ToolContext &context, const QStringList &statements)>;

    void addView(const QString &id, Placement placement, Factory factory);
    void setReusePrompt(const QString &id, ReusePrompt prompt);
    void addCommand(Command command, CommandHandler handler);
    void setExplainHandOff(ExplainHandOff handOff);

    bool hasView(const QString &id) const;
    Placement placement(const QString &id) const;
    // Runs the factory registered under `id` for the request; nullptr when none is
    // registered or the factory declined.
    QWidget *create(const QString &id, const ViewRequest &request, QWidget *parent) const;
    // True (reuse) when the view has no prompt.
    bool reuse(const QString &id, QWidget *openWindow) const;

    bool hasCommand(Command command) const;
    void run(Command command, const ToolContext &context, QWidget *parent) const;
    const ExplainHandOff &explainHandOff() const { return m_explainHandOff; }

private:
    struct View
    {
        Placement placement = Placement::MdiChild;
        Factory factory;
        ReusePrompt reusePrompt;
    };

    QHash<QString, View> m_views;
    QHash<Command, CommandHandler> m_commands;
    ExplainHandOff m_explainHandOff;
};
