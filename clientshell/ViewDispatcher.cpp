#include "clientshell/ViewDispatcher.h"

#include "clientshell/HelpFile.h"
#include "clientshell/MdiPlacement.h"
#include "clientshell/PrivilegeGate.h"
#include "platform/Dialogs.h"

#include <QMdiArea>
#include <QMdiSubWindow>

namespace {

const QString explainId = QStringLiteral("EXPLAIN");
const QString furtherExplainId = QStringLiteral("SQL2");

} // namespace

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

QString ViewDispatcher::createIndexRefusal()
{
    return refusal(QStringLiteral("create indexes"));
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
    ViewRequest request{requested.toUpper()};
    if (request.id == QLatin1String("ASSIST"))
        return nullptr;
    if (request.id == QLatin1String("PEXPLAIN")) {
        request.id = explainId;
        request.assistant = false;
    }
    // The catalogue of views names the explorer by its own id.
    if (request.id == QLatin1String("DBEXPLORER"))
        request.id = QStringLiteral("DBE");
    if (request.id == QLatin1String("HELP")) {
        HelpFile::show(HelpFile::contents());
        return nullptr;
    }
    if (request.id == QLatin1String("IDXWIZ")) {
        createIndex();
        return nullptr;
    }
    const QList<QMdiSubWindow *> open = children();
    for (int i = findChild(request.id, 0); i >= 0; i = findChild(request.id, i + 1)) {
        if (request.id != explainId || m_registry.reuse(explainId, open.at(i)->widget())) {
            bringToFront(open.at(i));
            return open.at(i)->widget();
        }
        request.id = furtherExplainId;
        request.assistant = false;
    }
    return this->open(request);
}

int ViewDispatcher::findChild(const QString &id, int from) const
{
    const QList<QMdiSubWindow *> open = children();
    for (int i = from; i < open.size(); ++i) {
        const QString name = open.at(i)->objectName();
        if (name == id || (id == QLatin1String("ANZMGR") && name == QLatin1String("ANZDETAIL")))
            return i;
    }
    return -1;
}

void ViewDispatcher::createIndex() const
{
    const bool granted = m_gate.CheckPriv(QStringLiteral("DBE"))
                         && (m_gate.CheckPriv(QStringLiteral("CRTIDX"))
                             || m_gate.CheckPriv(QStringLiteral("CRTIDXSCR")));
    if (!granted) {
        Dialogs::showMessage(createIndexRefusal());
        return;
    }
    if (!m_registry.hasCommand(ViewRegistry::Command::CreateIndex)) {
        Dialogs::showMessage(notBuiltYet());
        return;
    }
    m_registry.run(ViewRegistry::Command::CreateIndex, context ? context() : ToolContext(), m_area->window());
}

QWidget *ViewDispatcher::open(const ViewRequest &request)
{
    if (!m_registry.isDeclared(request.id)
        || !checkPrivileges(m_registry.privileges(request.id), m_registry.refusal(request.id)))
        return nullptr;
    if (available && !available(request.id))
        return nullptr;
    const QString factoryId = request.id == furtherExplainId ? explainId : request.id;
    if (!m_registry.hasView(factoryId)) {
        Dialogs::showMessage(notBuiltYet());
        return nullptr;
    }
    ViewRequest made = request;
    if (context)
        made.context = context();
    QWidget *window = m_registry.create(factoryId, made, m_area->window());
    if (!window)
        return nullptr;
    // Further explain windows stay unnamed, so that every request opens another one.
    const QString name = request.id == furtherExplainId ? QString() : request.id;
    if (m_registry.placement(factoryId) == ViewRegistry::Placement::ToolWindow) {
        window->setObjectName(name);
        window->show();
        return window;
    }
    MdiPlacement::show(m_area, window, name);
    return window;
}

void ViewDispatcher::bringToFront(QMdiSubWindow *child) const
{
    if (child->isMinimized())
        child->showNormal();
    m_area->setActiveSubWindow(child);
}
