/*
 * Runs a host worker thread while the user-interface thread keeps handling events behind an
 * installed input filter. exec puts its own filter in place and arms an optional single-shot timer
 * for the lasting handler. It then starts the worker and handles events until the worker finishes.
 * Last, it stops the timer and puts back the filter found before.
 */
#include "platform/ModalWait.h"

#include "platform/Application.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QThread>
#include <QTimer>

ModalWait::ModalWait(InputFilter::Variant variant, Pumping pumping)
    : m_filter(variant), m_pumping(pumping)
{
}

ModalWait::~ModalWait() = default;

void ModalWait::whenLasting(int milliseconds, std::function<void()> handler)
{
    m_lastingAfter = milliseconds;
    m_whenLasting = std::move(handler);
}

void ModalWait::allow(QWidget *window)
{
    m_filter.allow(window);
}

void ModalWait::run(QThread &worker, InputFilter::Variant variant, Pumping pumping)
{
    ModalWait wait(variant, pumping);
    wait.exec(worker);
}

void ModalWait::exec(QThread &worker)
{
    QObject *previous = Application::inputFilter();
    Application::setInputFilter(&m_filter);

    QTimer lasting;
    lasting.setSingleShot(true);
    if (m_whenLasting) {
        QObject::connect(&lasting, &QTimer::timeout, [this] { m_whenLasting(); });
        lasting.start(m_lastingAfter);
    }

    QEventLoop loop;
    QObject::connect(&worker, &QThread::finished, &loop, &QEventLoop::quit);
    worker.start();
    if (m_pumping == Pumping::WaitForEach) {
        loop.exec();
    } else {
        constexpr int pollMs = 10;
        // PollOnly wakes every 10 ms to handle pending events instead of sleeping in an event
        // loop.
        while (!worker.wait(QDeadlineTimer(pollMs)))
            QCoreApplication::processEvents();
    }
    // Waits for the thread to end fully; finished can be emitted before wait would return.
    worker.wait();
    lasting.stop();

    Application::setInputFilter(previous);
}
