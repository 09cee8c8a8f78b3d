/*
 * Runs a worker while the UI thread handles events behind a temporary input filter, then restores
 * the previous filter.
 */
#include "hostaccess/ModalWait.h"

#include "platform/Application.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QThread>

void ModalWait::run(QThread &worker, InputFilter::Variant variant, Pumping pumping)
{
    InputFilter filter(variant);
    QObject *previous = Application::inputFilter();
    Application::setInputFilter(&filter);

    QEventLoop loop;
    // Connected before start, so a worker that ends at once still stops the loop.
    QObject::connect(&worker, &QThread::finished, &loop, &QEventLoop::quit);
    worker.start();
    if (pumping == Pumping::WaitForEach) {
        loop.exec();
    } else {
        constexpr int pollMs = 10;
        while (!worker.wait(QDeadlineTimer(pollMs)))
            QCoreApplication::processEvents();
    }
    worker.wait();

    Application::setInputFilter(previous);
}

void ModalWait::onUiThread(const std::function<void()> &work)
{
    QCoreApplication *app = QCoreApplication::instance();
    if (!app || QThread::currentThread() == app->thread()) {
        work();
        return;
    }
    // Blocks the calling worker until the UI thread has run work; the check above keeps the UI
    // thread from blocking on itself.
    QMetaObject::invokeMethod(app, work, Qt::BlockingQueuedConnection);
}
