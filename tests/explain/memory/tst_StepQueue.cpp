// The list the builder keeps its pending chains in, built with AddressSanitizer: entries
// removed anywhere leave the others in order, and one removed near the front moves only
// the few entries before it, however long the list is.

#include "explain/memory/StepQueue.h"

#include <QtTest>

#include <memory>
#include <vector>

namespace {
// An entry that counts how often entries are moved.
struct Counted
{
    static inline int moves = 0;
    int value = -1;

    Counted() = default;
    explicit Counted(int value)
        : value(value)
    {
    }
    Counted(const Counted &) = default;
    Counted(Counted &&other) noexcept
        : value(other.value)
    {
        ++moves;
    }
    Counted &operator=(const Counted &) = default;
    Counted &operator=(Counted &&other) noexcept
    {
        value = other.value;
        ++moves;
        return *this;
    }
};

std::vector<int> values(const StepQueue<std::unique_ptr<int>> &queue)
{
    std::vector<int> list;
    for (const std::unique_ptr<int> &entry : queue)
        list.push_back(*entry);
    return list;
}
} // namespace

class tst_StepQueue : public QObject
{
    Q_OBJECT

private slots:
    void removalsKeepTheOrder_data();
    void removalsKeepTheOrder();
    void removingNearTheFrontMovesOnlyTheEntriesBefore();
    void takeAllGivesTheEntriesInOrder();
};

void tst_StepQueue::removalsKeepTheOrder_data()
{
    QTest::addColumn<QList<int>>("removals"); // places, each in the list as it then is
    QTest::newRow("from the front") << QList<int>{0, 0, 0, 0, 0, 0, 0};
    QTest::newRow("second, again and again") << QList<int>{1, 1, 1, 1, 1, 1, 1, 1};
    QTest::newRow("from the end") << QList<int>{9, 8, 7, 6};
    QTest::newRow("near the front, then at the end") << QList<int>{3, 2, 0, 6, 1, 4};
    QTest::newRow("all, from the middle") << QList<int>{5, 4, 4, 3, 3, 2, 2, 1, 1, 0};
}

void tst_StepQueue::removalsKeepTheOrder()
{
    QFETCH(QList<int>, removals);
    StepQueue<std::unique_ptr<int>> queue;
    std::vector<int> expected;
    for (int i = 0; i < 10; ++i) {
        queue.push_back(std::make_unique<int>(i));
        expected.push_back(i);
    }
    int added = 10;
    for (const int at : removals) {
        const auto next = queue.erase(queue.begin() + at);
        expected.erase(expected.begin() + at);
        QCOMPARE(values(queue), expected);
        QCOMPARE(next - queue.begin(), at); // the entry that followed takes its place
        // Entries added after removals come last.
        queue.push_back(std::make_unique<int>(added));
        expected.push_back(added++);
        QCOMPARE(values(queue), expected);
        QCOMPARE(*queue.front(), expected.front());
        QCOMPARE(*queue.back(), expected.back());
        QCOMPARE(*queue[queue.size() / 2], expected[expected.size() / 2]);
    }
}

void tst_StepQueue::removingNearTheFrontMovesOnlyTheEntriesBefore()
{
    const int count = 20000;
    StepQueue<Counted> queue;
    queue.reserve(count);
    for (int i = 0; i < count; ++i)
        queue.emplace_back(i);
    Counted::moves = 0;
    // Taking the second entry until one is left: every later entry stays where it is,
    // but for the room given back now and then.
    while (queue.size() > 1)
        queue.erase(queue.begin() + 1);
    QCOMPARE(queue.front().value, 0);
    QVERIFY2(Counted::moves < 4 * count, qPrintable(QString::number(Counted::moves)));
}

void tst_StepQueue::takeAllGivesTheEntriesInOrder()
{
    StepQueue<std::unique_ptr<int>> queue;
    for (int i = 0; i < 8; ++i)
        queue.push_back(std::make_unique<int>(i));
    queue.erase(queue.begin());
    queue.erase(queue.begin() + 2);
    StepList<std::unique_ptr<int>> all = queue.takeAll();
    QVERIFY(queue.empty());
    std::vector<int> taken;
    for (const std::unique_ptr<int> &entry : all)
        taken.push_back(*entry);
    QCOMPARE(taken, (std::vector<int>{1, 2, 4, 5, 6, 7}));
    queue.push_back(std::make_unique<int>(9));
    QCOMPARE(values(queue), std::vector<int>{9});
}

QTEST_APPLESS_MAIN(tst_StepQueue)
#include "tst_StepQueue.moc"
