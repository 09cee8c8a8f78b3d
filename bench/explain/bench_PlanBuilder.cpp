// Builds a plan from a long stream of optimizer messages with their monitor rows and
// compares the time per message with the time to merely split the same messages into
// fields (every field of every message made a string, with the builder's splitter).
// The builder should stay within 5 times the splitting, at every length.

#include "explain/MessageFields.h"
#include "explain/PlanBuilder.h"

#include <QElapsedTimer>
#include <QStringList>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <limits>
#include <utility>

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

// The best of a few runs of each, taken in turns so that both see the same machine.
std::pair<qint64, qint64> best(int runs, const std::function<qint64()> &first,
                               const std::function<qint64()> &second)
{
    qint64 fastestFirst = std::numeric_limits<qint64>::max();
    qint64 fastestSecond = fastestFirst;
    for (int i = 0; i < runs; ++i) {
        fastestFirst = std::min(fastestFirst, first());
        fastestSecond = std::min(fastestSecond, second());
    }
    return {fastestFirst, fastestSecond};
}

qint64 timed(const std::function<void()> &work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    return timer.nsecsElapsed();
}

void measure(int messageCount)
{
    const Stream stream = makeStream(messageCount);
    qsizetype fieldCount = 0;
    const auto split = [&] {
        return timed([&] {
            for (const QString &message : stream.messages) {
                const MessageFields fields(message);
                for (int n = 0; n < fields.count(); ++n)
                    fieldCount += fields.field(n).size();
            }
        });
    };
    qsizetype plans = 0;
    // The build, from the first message to the root; the plan is freed later, as the
    // explain window frees it when it clears the plan.
    const auto build = [&] {
        PlanContext context;
        context.statement = QStringLiteral("SELECT * FROM LIBA/A, LIBA/B, LIBA/I WHERE A.K = B.K");
        context.showBox = [](const QString &) {};
        PlanBuilder builder(context, &stream.rows);
        std::unique_ptr<TSqlPlan> plan;
        const qint64 elapsed = timed([&] { plan = builder.BuildPlan(stream.messages); });
        plans += plan ? 1 : 0;
        return elapsed;
    };
    const auto [splitTime, buildTime] = best(7, split, build);
    const double n = stream.messages.size();
    std::printf("%7d messages: build %8.1f ns/message, split %7.1f ns/message, ratio %.2f"
                " (%lld characters in fields, %lld plans)\n",
                int(n), double(buildTime) / n, double(splitTime) / n,
                double(buildTime) / double(splitTime),
                static_cast<long long>(fieldCount), static_cast<long long>(plans));
}
} // namespace

// With an argument, one stream of that many messages; else three lengths, to show
// that the time per message does not grow with the stream.
int main(int argc, char *argv[])
{
    if (argc > 1) {
        measure(std::max(1, std::atoi(argv[1])));
        return 0;
    }
    for (int count : {25000, 50000, 100000})
        measure(count);
    return 0;
}
