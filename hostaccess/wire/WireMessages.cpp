#include "hostaccess/wire/WireMessages.h"

#include <QDebug>

#include <mutex>

namespace {

std::mutex handlerMutex;
WireMessages::Handler currentHandler;

} // namespace

void WireMessages::setHandler(Handler handler)
{
    std::lock_guard lock(handlerMutex);
    currentHandler = std::move(handler);
}

void WireMessages::show(const QString &text)
{
    Handler handler;
    {
        // A copy, so that the handler may run long (a box) without holding the lock.
        std::lock_guard lock(handlerMutex);
        handler = currentHandler;
    }
    if (handler)
        handler(text);
    else
        qWarning().noquote() << text;
}
