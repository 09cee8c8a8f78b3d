#include "platform/Application.h"

#include "platform/UiThread.h"

#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QMutex>
#include <QMutexLocker>
#include <QPointer>

namespace {

// Workers read the title and help file while the user-interface thread may set them.
struct State
{
    QMutex mutex;
    QString title;
    QString helpFile;
    QPointer<QObject> filter;
    quint64 filterChanges = 0;
    int lifted = 0; // FilterLifted objects that lifted a filter
};

State &state()
{
    static State instance;
    return instance;
}

QString readLocked(const QString State::*field)
{
    QMutexLocker lock(&state().mutex);
    return state().*field;
}

void writeLocked(QString State::*field, const QString &value)
{
    QMutexLocker lock(&state().mutex);
    state().*field = value;
}

} // namespace

QString Application::title()
{
    return readLocked(&State::title);
}

void Application::setTitle(const QString &title)
{
    writeLocked(&State::title, title);
}

bool Application::isService()
{
    return title() == QLatin1String("Quillantrex");
}

QString Application::helpFile()
{
    return readLocked(&State::helpFile);
}

void Application::setHelpFile(const QString &path)
{
    writeLocked(&State::helpFile, path);
}

void Application::setInputFilter(QObject *filter)
{
    QCoreApplication *app = QCoreApplication::instance();
    QMutexLocker lock(&state().mutex);
    if (app && state().filter)
        app->removeEventFilter(state().filter);
    state().filter = filter;
    if (app && filter)
        app->installEventFilter(filter);
    ++state().filterChanges;
}

QObject *Application::inputFilter()
{
    QMutexLocker lock(&state().mutex);
    return state().filter;
}

bool Application::isInputFilterLifted()
{
    QMutexLocker lock(&state().mutex);
    return state().lifted > 0;
}

quint64 Application::inputFilterChanges()
{
    QMutexLocker lock(&state().mutex);
    return state().filterChanges;
}

// Only the filter this object lifted is put back, and only when nobody installed or
// removed a filter meanwhile: a wait that ended while the box was up must not get
// its filter back. Lifting when no filter is installed does nothing, so nested
// lifts restore once, at the outermost.
Application::FilterLifted::FilterLifted()
    : m_saved(inputFilter())
{
    if (!m_saved)
        return;
    setInputFilter(nullptr);
    m_liftedAt = inputFilterChanges();
    m_lifted = true;
    QMutexLocker lock(&state().mutex);
    ++state().lifted;
}

Application::FilterLifted::~FilterLifted()
{
    if (!m_lifted)
        return;
    {
        QMutexLocker lock(&state().mutex);
        --state().lifted;
    }
    if (m_saved && inputFilterChanges() == m_liftedAt)
        setInputFilter(m_saved);
}

void Application::processMessages()
{
    if (QCoreApplication::instance())
        QCoreApplication::processEvents();
}

void Application::handleMessage()
{
    if (QCoreApplication::instance())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

// The cursor belongs to the user-interface thread; elsewhere, or in a program
// without a screen, there is none to change.
Application::BusyCursor::BusyCursor()
    : m_shown(qobject_cast<QGuiApplication *>(QCoreApplication::instance())
              && UiThread::isCurrent())
{
    if (m_shown)
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
}

Application::BusyCursor::~BusyCursor()
{
    if (m_shown)
        QGuiApplication::restoreOverrideCursor();
}
