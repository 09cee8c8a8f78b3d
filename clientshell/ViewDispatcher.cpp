/*
 * Turns a view id into a window in the MDI area. The registry supplies actions, aliases,
 * privileges and factories; the gate answers privilege codes. Open windows are found by their
 * object name, which open() sets from the view id, so a second request brings that window to the
 * front instead of opening another.
 */
#include "clientshell/ViewDispatcher.h"

#include "clientshell/MdiPlacement.h"
#include "clientshell/PrivilegeGate.h"
#include "platform/Dialogs.h"

#include <QMdiArea>
#include <QMdiSubWindow>

ViewDispatcher::ViewDispatcher(QMdiArea *area, const PrivilegeGate &gate,
                               const ViewRegistry &registry)
    : m_area(area), m_gate(gate), m_registry(registry)
{
}

QString ViewDispatcher::refusal(const QString &what)
{
    return QStringLiteral("You are not authorized to %1.  Contact your administrator for "
                          "authorization.")
        .arg(what);
}

QString ViewDispatcher::notBuiltYet()
{
    return QStringLiteral("This tool is not part of this version of Pilvaro yet.");
}

bool ViewDispatcher::checkPrivileges(const QStringList &codes, const QString &refusal) const
{
    for (const QString &code : codes) {
        if (!m_gate.CheckPriv(code)) {
            Dialogs::showMessage(refusal);
            return false;
        }
    }
    return true;
}

QList<QMdiSubWindow *> ViewDispatcher::children() const
{
    return m_area->subWindowList(QMdiArea::CreationOrder);
}

QWidget *ViewDispatcher::ActivateView(const QString &requested)
{
    // An action takes precedence over any window of the same id and never returns a window.
    if (const ViewRegistry::Action action = m_registry.action(requested)) {
        action(*this);
        return nullptr;
    }
    ViewRequest request = m_registry.resolve({requested.toUpper()});
    const QList<QMdiSubWindow *> open = children();
    // E.g. view A with further view A2: an open A whose reuse prompt declines switches the search
    // to A2 from the next window on; if no A2 answers, a new A2 opens.
    for (int i = findChild(request.id, 0); i >= 0; i = findChild(request.id, i + 1)) {
        const QString further = m_registry.furtherView(request.id);
        if (further.isEmpty() || m_registry.reuse(request.id, open.at(i)->widget())) {
            bringToFront(open.at(i));
            return open.at(i)->widget();
        }
        request.id = further;
        // Only the original view keeps the assistant flag.
        request.assistant = false;
    }
    return this->open(request);
}

int ViewDispatcher::findChild(const QString &id, int from) const
{
    const QList<QMdiSubWindow *> open = children();
    for (int i = from; i < open.size(); ++i) {
        if (m_registry.answers(id, open.at(i)->objectName()))
            return i;
    }
    return -1;
}

bool ViewDispatcher::granted(const QString &code) const
{
    return m_gate.CheckPriv(code);
}

void ViewDispatcher::runCommand(ViewRegistry::Command command) const
{
    if (!m_registry.hasCommand(command)) {
        Dialogs::showMessage(notBuiltYet());
        return;
    }
    // Without a context function the command gets a default-constructed ToolContext.
    m_registry.run(command, context ? context() : ToolContext(), m_area->window());
}

QWidget *ViewDispatcher::open(const ViewRequest &request)
{
    // Checks run in this order: declared, privileges, the available hook, then a registered
    // factory. Each one that fails stops the rest.
    if (!m_registry.isDeclared(request.id)
        || !checkPrivileges(m_registry.privileges(request.id), m_registry.refusal(request.id)))
        return nullptr;
    if (available && !available(request.id))
        return nullptr;
    const QString factoryId = m_registry.factoryOf(request.id);
    if (!m_registry.hasView(factoryId)) {
        Dialogs::showMessage(notBuiltYet());
        return nullptr;
    }
    ViewRequest made = request;
    if (context)
        made.context = context();
    // A further view is built by its base view's factory, but the request keeps the further id.
    QWidget *window = m_registry.create(factoryId, made, m_area->window());
    if (!window)
        return nullptr;
    // Further windows stay unnamed, so that every request opens another one.
    const QString name = m_registry.isFurtherView(request.id) ? QString() : request.id;
    // Tool windows float and are named directly; other windows are placed in the MDI area under
    // the name.
    if (m_registry.placement(factoryId) == ViewRegistry::Placement::ToolWindow) {
        window->setObjectName(name);
        MdiPlacement::showFloating(m_area, window);
        return window;
    }
    MdiPlacement::show(m_area, window, name);
    return window;
}

void ViewDispatcher::bringToFront(QMdiSubWindow *child) const
{
    // A minimized child is restored first, since activating it alone would leave it minimized.
    if (child->isMinimized())
        child->showNormal();
    m_area->setActiveSubWindow(child);
}
