#pragma once

#include <QCoreApplication>
#include <QMetaObject>
#include <QObject>
#include <QThread>

#include <type_traits>

// The one hand-over to the user-interface thread. Work runs there at once when the
// caller is on it (or there is no application); a worker waits until it is done.
// Never hold a lock across it.
class UiThread
{
public:
    static bool isCurrent()
    {
        const QCoreApplication *app = QCoreApplication::instance();
        return !app || QThread::currentThread() == app->thread();
    }

    // Runs `work` on the user-interface thread and returns its result.
    template<typename Work>
    static auto run(Work work) -> decltype(work())
    {
        return run(QCoreApplication::instance(), std::move(work));
    }

    // As run(work), but only while `context` lives: when it is destroyed before the
    // work gets its turn, nothing runs and the worker gets a default result.
    template<typename Work>
    static auto run(const QObject *context, Work work) -> decltype(work())
    {
        using Result = decltype(work());
        if (isCurrent())
            return work();
        if constexpr (std::is_void_v<Result>) {
            QMetaObject::invokeMethod(const_cast<QObject *>(context), std::move(work),
                                      Qt::BlockingQueuedConnection);
        } else {
            Result result{};
            QMetaObject::invokeMethod(const_cast<QObject *>(context), std::move(work),
                                      Qt::BlockingQueuedConnection, &result);
            return result;
        }
    }
};
