// Where the step arenas get their blocks, built with AddressSanitizer: blocks prepared
// ahead come in memory and cleared, nothing is kept once the builds end, and a program
// ends while its thread is at work or asleep.

#include "explain/memory/BlockSupply.h"

#include <QtTest>

#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <set>
#include <thread>
#include <vector>

namespace {
constexpr std::size_t blockSize = BlockSupply::blockSize;
const char exitOption[] = "--take-blocks-and-exit";

// How many of the block's pages are in memory; -1 when the block is not mapped.
int residentPages(const char *block)
{
    const auto page = std::size_t(sysconf(_SC_PAGESIZE));
    std::vector<unsigned char> resident(blockSize / page);
    if (mincore(const_cast<char *>(block), blockSize, resident.data()) != 0)
        return -1;
    return int(std::count_if(resident.begin(), resident.end(), [](unsigned char r) { return r & 1; }));
}

bool isZero(const char *block)
{
    return std::all_of(block, block + blockSize, [](char c) { return c == 0; });
}

// A program that uses the shared supply and returns from main: its thread is
// preparing (`busy`) or asleep when it ends.
int takeBlocksAndExit(bool busy)
{
    BlockSupply &supply = BlockSupply::shared();
    const BlockSupply::Build build(supply);
    char *const block = supply.take();
    block[0] = 1;
    BlockSupply::give(block);
    while (!busy && supply.preparing())
        std::this_thread::yield();
    return 0;
}

// Waits without sleeping until the supply has a block ready, so that the thread is
// still at the next.
bool firstReady(const BlockSupply &supply)
{
    const QDeadlineTimer deadline(10000);
    while (supply.waiting() == 0 && !deadline.hasExpired())
        std::this_thread::yield();
    return supply.waiting() > 0;
}

bool isMapped(const char *block)
{
    return residentPages(block) >= 0;
}
} // namespace

class tst_BlockSupply : public QObject
{
    Q_OBJECT

private slots:
    void blocksPreparedAheadComeReady();
    void nothingOutlivesTheBuilds();
    void buildsEndWhileBlocksArePrepared();
    void droppedWhileItsThreadStarts();
    void theProgramEnds_data();
    void theProgramEnds();
};

void tst_BlockSupply::blocksPreparedAheadComeReady()
{
    BlockSupply supply(3);
    const BlockSupply::Build build(supply);
    QCOMPARE(supply.waiting(), std::size_t(0)); // nothing is prepared before a build takes
    std::vector<char *> taken{supply.take()};
    QTRY_VERIFY(!supply.preparing());
    QCOMPARE(supply.waiting(), std::size_t(3));
    const auto page = int(blockSize / std::size_t(sysconf(_SC_PAGESIZE)));
    for (int i = 0; i < 3; ++i) {
        char *const block = supply.take();
        QCOMPARE(reinterpret_cast<std::uintptr_t>(block) % blockSize, std::uintptr_t(0));
        QCOMPARE(residentPages(block), page);
        QVERIFY(isZero(block));
        std::memset(block, 0x5a, blockSize);
        taken.push_back(block);
    }
    QCOMPARE(std::set<char *>(taken.begin(), taken.end()).size(), taken.size());
    // Taken the last prepared block, the thread prepares more, up to the same number.
    QTRY_VERIFY(!supply.preparing());
    QCOMPARE(supply.waiting(), std::size_t(3));
    for (char *const block : taken)
        BlockSupply::give(block);
}

void tst_BlockSupply::nothingOutlivesTheBuilds()
{
    BlockSupply supply(2);
    std::vector<char *> taken;
    {
        const BlockSupply::Build first(supply);
        {
            const BlockSupply::Build second(supply);
            taken.push_back(supply.take());
            taken.push_back(supply.take());
            QTRY_VERIFY(!supply.preparing());
            QCOMPARE(supply.waiting(), std::size_t(2));
        }
        // One build still runs: what was prepared waits for it.
        QCOMPARE(supply.waiting(), std::size_t(2));
    }
    QCOMPARE(supply.waiting(), std::size_t(0));
    QVERIFY(!supply.preparing());
    // A block given back goes back to the system, not to a later build.
    for (char *const block : taken) {
        QVERIFY(isMapped(block));
        BlockSupply::give(block);
        QVERIFY(!isMapped(block));
    }
}

void tst_BlockSupply::buildsEndWhileBlocksArePrepared()
{
    // The build ends while the thread prepares the next blocks: what it finishes
    // afterwards is handed back, not left waiting.
    BlockSupply supply(4);
    for (int i = 0; i < 20; ++i) {
        {
            const BlockSupply::Build build(supply);
            BlockSupply::give(supply.take());
            QVERIFY(firstReady(supply)); // more on the way
        }
        QTRY_VERIFY(!supply.preparing());
        QCOMPARE(supply.waiting(), std::size_t(0));
    }
}

void tst_BlockSupply::droppedWhileItsThreadStarts()
{
    // A supply dropped while its thread starts stops it (a thread left running would
    // touch the freed supply and fail the sanitizer).
    for (int i = 0; i < 50; ++i) {
        BlockSupply supply(2);
        if (i % 2) {
            const BlockSupply::Build build(supply);
            BlockSupply::give(supply.take());
        }
    }
}

void tst_BlockSupply::theProgramEnds_data()
{
    QTest::addColumn<bool>("busy");
    QTest::newRow("thread preparing") << true;
    QTest::newRow("thread asleep") << false;
}

void tst_BlockSupply::theProgramEnds()
{
    QFETCH(bool, busy);
    const pid_t child = fork();
    QVERIFY(child >= 0);
    if (child == 0) {
        char self[] = "/proc/self/exe";
        char option[sizeof exitOption];
        std::memcpy(option, exitOption, sizeof exitOption);
        char mode[] = "busy";
        char asleep[] = "asleep";
        char *const argv[] = {self, option, busy ? mode : asleep, nullptr};
        execv(self, argv);
        _exit(127);
    }
    int status = 0;
    QCOMPARE(waitpid(child, &status, 0), child);
    QVERIFY2(WIFEXITED(status), "the program was ended by a signal");
    QCOMPARE(WEXITSTATUS(status), 0);
}

int main(int argc, char *argv[])
{
    if (argc == 3 && std::strcmp(argv[1], exitOption) == 0)
        return takeBlocksAndExit(std::strcmp(argv[2], "busy") == 0);
    tst_BlockSupply test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_BlockSupply.moc"
