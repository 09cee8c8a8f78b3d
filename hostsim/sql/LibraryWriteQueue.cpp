#include "hostsim/sql/LibraryWriteQueue.h"

#include <QHash>

#include <deque>
#include <thread>
#include <unordered_map>

namespace {

struct Ticket
{
    const void *writer;
    std::thread::id thread;
    std::condition_variable turn;
};

struct Queue
{
    const void *holder = nullptr;
    std::thread::id holderThread;
    bool heldOpen = false; // by the holder's open transaction
    std::deque<Ticket *> waiting;
};

// One registry for the whole process, so that every connection to a file queues in it.
struct Registry
{
    std::mutex mutex;
    std::unordered_map<QString, Queue> queues; // its elements stay where they are while others come and go
    QHash<const void *, QString> waitingFor; // writer -> the file it waits for

    // Whether `writer`, on this thread, would wait for itself: the holder of `file`
    // is this thread's, or waits (through other holders) for what this thread holds.
    bool wouldDeadlock(const void *writer, const QString &file) const
    {
        QString next = file;
        for (size_t step = 0; step <= queues.size(); ++step) {
            const auto found = queues.find(next);
            if (found == queues.end() || !found->second.holder)
                return false;
            const Queue &queue = found->second;
            if (queue.holder == writer || queue.holderThread == std::this_thread::get_id())
                return true;
            const auto waits = waitingFor.constFind(queue.holder);
            if (waits == waitingFor.cend())
                return false;
            next = *waits;
        }
        return false;
    }

    void handOn(Queue &queue)
    {
        queue.holder = nullptr;
        queue.heldOpen = false;
        if (queue.waiting.empty())
            return;
        Ticket *next = queue.waiting.front();
        queue.waiting.pop_front();
        queue.holder = next->writer;
        queue.holderThread = next->thread;
        next->turn.notify_one();
    }
};

Registry &registry()
{
    static Registry instance;
    return instance;
}

} // namespace

LibraryWriteQueue::Turn LibraryWriteQueue::take(const void *writer, const QString &file, const Wait &wait)
{
    Registry &all = registry();
    std::unique_lock lock(all.mutex);
    Queue &queue = all.queues[file];
    if (!queue.holder) {
        queue.holder = writer;
        queue.holderThread = std::this_thread::get_id();
        return Turn::Taken;
    }
    Ticket ticket{writer, std::this_thread::get_id(), {}};
    queue.waiting.push_back(&ticket);
    all.waitingFor.insert(writer, file);
    bool deadlock = false;
    const bool ready = wait(lock, ticket.turn, [&] {
        deadlock = queue.holder != writer && all.wouldDeadlock(writer, file);
        return queue.holder == writer || deadlock;
    });
    all.waitingFor.remove(writer);
    if (ready && queue.holder == writer)
        return Turn::Taken;
    // Handed the turn while giving up: it goes on to the next in line.
    if (queue.holder == writer) {
        all.handOn(queue);
        if (!queue.holder)
            all.queues.erase(file);
    } else {
        std::erase(queue.waiting, &ticket);
    }
    return deadlock ? Turn::Deadlock : Turn::GaveUp;
}

void LibraryWriteQueue::release(const void *writer, const QString &file)
{
    Registry &all = registry();
    const std::lock_guard lock(all.mutex);
    const auto queue = all.queues.find(file);
    if (queue == all.queues.end() || queue->second.holder != writer)
        return;
    all.handOn(queue->second);
    if (!queue->second.holder)
        all.queues.erase(queue);
}

void LibraryWriteQueue::holdOpen(const void *writer, const QString &file)
{
    Registry &all = registry();
    const std::lock_guard lock(all.mutex);
    const auto queue = all.queues.find(file);
    if (queue != all.queues.end() && queue->second.holder == writer)
        queue->second.heldOpen = true;
}

bool LibraryWriteQueue::waitsForATransaction(const void *writer)
{
    Registry &all = registry();
    const std::lock_guard lock(all.mutex);
    const auto file = all.waitingFor.constFind(writer);
    if (file == all.waitingFor.cend())
        return false;
    const auto queue = all.queues.find(*file);
    return queue != all.queues.end() && queue->second.holder != writer && queue->second.heldOpen;
}
