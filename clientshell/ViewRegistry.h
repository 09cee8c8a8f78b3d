#pragma once

#include "clientshell/ToolContext.h"

#include <QHash>
#include <QString>

#include <functional>

class QWidget;
class ViewDispatcher;

// What the view dispatcher asks of a window factory.
struct ViewRequest
{
    QString id;            // upper-cased view id; the further view's id for a further window
    bool assistant = true; // false when the caller fills the window itself (an alias, a further window)
    ToolContext context;   // what the window takes from the main window
};

// A program's view table: the view ids it knows with the privileges each needs and the
// refusal shown without them, how each view's window is made, and the modal commands
// its tools provide. The program's description declares the views; each linked tool
// adds its window here before the main window starts.
class ViewRegistry
{
public:
    // MDI children live in the main window's area; a tool window floats beside it.
    enum class Placement { MdiChild, ToolWindow };

    // Makes the view's window with `parent` (the main window) as its owner. Returns
    // nullptr when the tool decided not to open (and has told the user why).
    using Factory = std::function<QWidget *(const ViewRequest &request, QWidget *parent)>;
    // Asked when the view is already open: true to bring the open window to front,
    // false to open a further window under the view's further view id.
    using ReusePrompt = std::function<bool(QWidget *openWindow)>;
    // What a view id that opens no window of its own does (a help page, a modal
    // command behind the program's own privilege rules, nothing at all).
    using Action = std::function<void(const ViewDispatcher &dispatcher)>;

    // Modal commands of the main window that tools provide.
    enum class Command { CreateIndex, Options, Privileges };
    using CommandHandler = std::function<void(const ToolContext &context, QWidget *parent)>;
    // The explain hand-off of the tool that provides explain windows (see ToolContext).
    using ExplainHandOff = std::function<bool(const ToolContext &context, const QStringList &statements)>;
    // The index hand-off of the tool that provides the create-index dialog (see ToolContext).
    using IndexHandOff = std::function<void(const ToolContext &context, QWidget *owner, const QList<IdxListRow> &rows,
                                            const QString &category)>;

    // Declares a view: every code in `privileges` must be granted, else `refusal` shows.
    void addAccess(const QString &id, const QStringList &privileges, const QString &refusal);
    void addView(const QString &id, Placement placement, Factory factory);
    void setReusePrompt(const QString &id, ReusePrompt prompt);
    void addCommand(Command command, CommandHandler handler);
    void setExplainHandOff(ExplainHandOff handOff);
    void setIndexHandOff(IndexHandOff handOff);
    // A view id that runs `action` in place of opening a window; it needs no declaration.
    void addAction(const QString &id, Action action);
    // Requests for `id` open the view `target`, with its start assistant or without.
    void addAlias(const QString &id, const QString &target, bool assistant);
    // An open window named `standIn` answers requests for the view `id` as well.
    void addStandIn(const QString &id, const QString &standIn);
    // When the view's reuse prompt declines, a further window opens under `furtherId`
    // (declared for its privileges), made by the view's factory without its assistant
    // and left unnamed, so that every such request opens another one. Without a further
    // view a declined prompt brings the open window to the front.
    void setFurtherView(const QString &id, const QString &furtherId);

    // Whether the id is a declared view, and what it needs.
    bool isDeclared(const QString &id) const;
    QStringList privileges(const QString &id) const;
    QString refusal(const QString &id) const;
    bool hasView(const QString &id) const;
    Placement placement(const QString &id) const;
    // Runs the factory registered under `id` for the request; nullptr when none is
    // registered or the factory declined.
    QWidget *create(const QString &id, const ViewRequest &request, QWidget *parent) const;
    // True (reuse) when the view has no prompt.
    bool reuse(const QString &id, QWidget *openWindow) const;

    // The action of a view id; an empty function when the id opens a window.
    Action action(const QString &id) const;
    // The request with its aliases followed.
    ViewRequest resolve(ViewRequest request) const;
    // Whether an open window of this name answers requests for the view `id`.
    bool answers(const QString &id, const QString &windowName) const;
    // The view a further window opens under; empty when there is none.
    QString furtherView(const QString &id) const;
    // The view whose factory makes the windows of `id`: the base view of a further view.
    QString factoryOf(const QString &id) const;
    bool isFurtherView(const QString &id) const;

    bool hasCommand(Command command) const;
    void run(Command command, const ToolContext &context, QWidget *parent) const;
    const ExplainHandOff &explainHandOff() const { return m_explainHandOff; }
    const IndexHandOff &indexHandOff() const { return m_indexHandOff; }

private:
    struct Access
    {
        QStringList privileges;
        QString refusal;
    };
    struct View
    {
        Placement placement = Placement::MdiChild;
        Factory factory;
        ReusePrompt reusePrompt;
        QString furtherId;
    };
    struct Alias
    {
        QString target;
        bool assistant = true;
    };

    QHash<QString, Access> m_access;
    QHash<QString, View> m_views;
    QHash<Command, CommandHandler> m_commands;
    QHash<QString, Action> m_actions;
    QHash<QString, Alias> m_aliases;
    QHash<QString, QStringList> m_standIns;
    QHash<QString, QString> m_furtherOf; // further view id -> the view it belongs to
    ExplainHandOff m_explainHandOff;
    IndexHandOff m_indexHandOff;
};
