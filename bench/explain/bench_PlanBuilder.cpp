// Builds a plan from a long stream of optimizer messages with their monitor rows, frees
// it, and compares the time with merely splitting the same messages into fields (every
// field of every message made a string). Both are taken in turns, round after round; the
// first run of each is printed as the cold one, beside the median and spread of the warm
// ones. The build and the freeing together should stay within 3 times the splitting.

#include "bench/common/Timings.h"
#include "explain/build/PlanBuilder.h"
#include "explain/input/FieldSplitter.h"

#include <QFile>
#include <QStringList>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <iterator>
#include <vector>

namespace {
struct Stream
{
    QStringList messages;
    MonitorRows rows;
};

// Ten messages a block: a temporary index used by a nested-loop join of three files
// closed by a sort, then a bitmap scan copied into a temporary file that is read back.
Stream makeStream(int messageCount)
{
    QStringList columns{QStringLiteral("QQRID"), QStringLiteral("QQTOTR"), QStringLiteral("QQREST"),
                        QStringLiteral("QQEPT"), QStringLiteral("QQDSS"), QStringLiteral("QQKP"),
                        QStringLiteral("QQRIDX"), QStringLiteral("QQTMPR"), QStringLiteral("QQRSS"),
                        QStringLiteral("QQEPT2"), QStringLiteral("QQRCOD"), QStringLiteral("QQC21"),
                        QStringLiteral("QQC22"), QStringLiteral("QQC23"), QStringLiteral("QQAJN"),
                        QStringLiteral("QQI1"), QStringLiteral("QQI2"), QStringLiteral("QQI3"),
                        QStringLiteral("QQI4"), QStringLiteral("QQI5")};
    Stream stream{{}, MonitorRows(columns)};
    auto row = [&stream](const char *rid, QStringList values) {
        values.prepend(QString::fromLatin1(rid));
        while (values.size() < 20)
            values.append(QString());
        stream.rows.addRow(values);
    };
    row("3018", {});
    for (int k = 0; stream.messages.size() < messageCount; ++k) {
        const QString n = QString::number(k);
        stream.messages
            << QStringLiteral("CPI4321:)*N:)*N:)*N:)I%1:)LIBA:)I%1:)I%1:)LIBA:)I%1:)1:)0:)2:):)*N:)500:)0:)ITEMNO").arg(n)
            << QStringLiteral("CPI4327:)A%1:)LIBA:)A%1:):):):)A%1:)LIBA:)A%1").arg(n)
            << QStringLiteral("CPI4326:)B%1:)LIBA:)B%1:)IXB%1:)LIBA:)IXB%1:):):):):)2:)*NO:):):):):)CUSTNO").arg(n)
            << QStringLiteral("CPI4326:)I%1:)LIBA:)I%1:)*N:)*N:)*N:):):):):)3:)*NO:):):):):)").arg(n)
            << QStringLiteral("CPI432F:)A%1:)LIBA").arg(n)
            << QStringLiteral("CPI4325:):):):)2")
            << QStringLiteral("CPI4329:)D%1:)LIBA:)D%1:):):):)D%1:)LIBA:)D%1").arg(n)
            << QStringLiteral("CPI4338:):):):):):):):)LIBA/E%1,LIBA/F%1").arg(n)
            << QStringLiteral("CPI4324:)*QUERY%1:)QTEMP:)*FIRST:):)0:)4").arg(n)
            << QStringLiteral("CPI4329:)*N:)*N:)*N:):):):)*QUERY%1:)QTEMP:)*FIRST").arg(n);
        row("3002", {"500", "500", "", "Y", "Y", "480"});
        row("3000", {"10000", "10000", "30", "N", "", "", "", "", "", "T3", "", "NL", "IN", "10000"});
        row("3001", {"800", "1", "0.5", "", "Y", "", "", "", "", "", "", "NL", "IN", "10000"});
        row("3001", {"500", "1", "0.2", "", "Y", "", "", "", "", "", "", "NL", "IN", "9500"});
        row("3003", {"", "", "", "", "", "", "", "2000", "0.75", "", "", "", "", "", "64", "10", "2", "16", "32"});
        row("3000", {"5000", "500", "3", "Y", "", "", "", "", "", "T2"});
        row("3004", {"", "", "", "", "", "", "12"});
        row("3000", {"12", "12", "0.1", "Y"});
    }
    return stream;
}

// Splits every message into its fields, each trimmed and made a string of its own: the
// least any reader of the fields as strings does, and the baseline of the build.
qsizetype splitIntoStrings(const QStringList &messages)
{
    qsizetype characters = 0;
    for (const QString &message : messages) {
        const QStringView text(message);
        for (qsizetype start = 0;;) {
            const qsizetype end = text.indexOf(u":)", start);
            const QString field = trimBlanks(text.mid(start, (end < 0 ? text.size() : end) - start));
            characters += field.size();
            if (end < 0)
                break;
            start = end + 2;
        }
    }
    return characters;
}

struct Measures
{
    Timings split;
    Timings buildAndFree;
    Timings build; // the parts of buildAndFree
    Timings free;
};

// One build from the first message to the root, then the plan freed, as the explain
// window frees it when it clears the plan; the two parts timed apart as well.
bool buildAndFree(const Stream &stream, Measures &measures)
{
    PlanContext context;
    context.statement = QStringLiteral("SELECT * FROM LIBA/A, LIBA/B, LIBA/I WHERE A.K = B.K");
    context.showBox = [](const QString &) {};
    QElapsedTimer timer;
    timer.start();
    std::unique_ptr<TSqlPlan> plan;
    {
        PlanBuilder builder(context, &stream.rows);
        plan = builder.BuildPlan(stream.messages);
    }
    const qint64 built = timer.nsecsElapsed();
    const bool hasRoot = plan && plan->Step;
    plan.reset();
    const qint64 freed = timer.nsecsElapsed();
    measures.build.add(double(built) / 1e9);
    measures.free.add(double(freed - built) / 1e9);
    measures.buildAndFree.add(double(freed) / 1e9);
    return hasRoot;
}

void printLoad(const char *when)
{
    QFile file(QStringLiteral("/proc/loadavg"));
    if (file.open(QIODevice::ReadOnly))
        std::printf("load %s: %s", when, file.readLine().constData());
}

bool measure(int messageCount, int rounds)
{
    const Stream stream = makeStream(messageCount);
    Measures measures;
    qsizetype characters = 0;
    bool built = true;
    const std::function<void()> steps[] = {
        [&] { measures.split.add(secondsOf([&] { characters = splitIntoStrings(stream.messages); })); },
        [&] { built = buildAndFree(stream, measures) && built; },
    };
    // Each round starts one measure later, so that neither always follows the other.
    for (int round = 0; round <= rounds; ++round) {
        for (size_t i = 0; i < std::size(steps); ++i)
            steps[(i + size_t(round)) % std::size(steps)]();
    }
    std::printf("\n%d messages (%lld characters in fields), %d warm rounds:\n",
                int(stream.messages.size()), static_cast<long long>(characters), rounds);
    measures.split.print("split into strings", 1000.0, "ms");
    measures.buildAndFree.print("build and free the plan", 1000.0, "ms");
    measures.build.print("  of which the build", 1000.0, "ms");
    measures.free.print("  of which the freeing", 1000.0, "ms");
    Timings::printRatio("build and free / split", measures.buildAndFree, measures.split);
    Timings::printRatio("build alone / split", measures.build, measures.split);
    if (!built)
        std::printf("A build gave no plan.\n");
    return built;
}
} // namespace

// bench_PlanBuilder [messages] [rounds]: one stream of that many messages; without
// them three lengths, to show that the time per message does not grow with the stream.
// The cold run of the first length is the process's first build.
int main(int argc, char *argv[])
{
    const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 9;
    std::vector<int> counts{25000, 50000, 100000};
    if (argc > 1)
        counts = {std::max(1, std::atoi(argv[1]))};
    printLoad("before");
    bool built = true;
    for (int count : counts)
        built = measure(count, rounds) && built;
    printLoad("after");
    return built ? 0 : 1;
}
