// Builds a plan from a long stream of optimizer messages with their monitor rows, frees
// it, and compares the time with merely splitting the same messages into fields (every
// field of every message made a string). The cold figures come from fresh processes:
// each times its first split and its first build and free, in turns (every other one
// builds first), and says the most memory its first build took, against the size of the
// plan's saved file, and how much more it keeps once its plans are freed than it held
// before its first build. The warm figures come from this process, both measures taken
// in turns round after round once each has run unreported. The build and the freeing
// together should stay within 3 times the splitting.

#include "bench/common/Spread.h"
#include "bench/common/Timings.h"
#include "explain/build/PlanBuilder.h"
#include "explain/input/FieldSplitter.h"
#include "explain/input/SqpFile.h"
#include "explain/memory/BlockSupply.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>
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

QString statementText()
{
    return QStringLiteral("SELECT * FROM LIBA/A, LIBA/B, LIBA/I WHERE A.K = B.K");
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
    Spread split;
    Spread buildAndFree;
    Spread build; // the parts of buildAndFree
    Spread free;

    void print() const
    {
        split.print("split into strings", "ms", 1000.0);
        buildAndFree.print("build and free the plan", "ms", 1000.0);
        build.print("  of which the build", "ms", 1000.0);
        free.print("  of which the freeing", "ms", 1000.0);
        Spread::ratios(buildAndFree, split).print("build and free / split", " ", 1.0);
        Spread::ratios(build, split).print("build alone / split", " ", 1.0);
    }
};

struct Run
{
    double split = 0;
    double buildAndFree = 0;
    double build = 0;
    double free = 0;
};

// One build from the first message to the root, then the plan freed, as the explain
// window frees it when it clears the plan; the two parts timed apart as well.
bool buildAndFree(const Stream &stream, Run &run)
{
    PlanContext context;
    context.statement = statementText();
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
    run.build = double(built) / 1e9;
    run.free = double(freed - built) / 1e9;
    run.buildAndFree = double(freed) / 1e9;
    return hasRoot;
}

// Both measures once, in the given order.
bool runBoth(const Stream &stream, bool buildFirst, Run &run)
{
    bool built = true;
    if (buildFirst)
        built = buildAndFree(stream, run);
    run.split = secondsOf([&stream] { splitIntoStrings(stream.messages); });
    if (!buildFirst)
        built = buildAndFree(stream, run);
    return built;
}

void add(Measures &measures, const Run &run)
{
    measures.split.add(run.split);
    measures.buildAndFree.add(run.buildAndFree);
    measures.build.add(run.build);
    measures.free.add(run.free);
}

// The memory this process holds in RAM, in bytes.
double residentBytes()
{
    QFile file(QStringLiteral("/proc/self/statm"));
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = file.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toDouble() * double(sysconf(_SC_PAGESIZE)) : 0;
}

// The most memory this process held in RAM since the count was last started again
// (startPeak), in bytes; 0 when the system does not say.
double peakResidentBytes()
{
    QFile file(QStringLiteral("/proc/self/status"));
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    for (QByteArray line = file.readLine(); !line.isEmpty(); line = file.readLine()) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() * 1024;
    }
    return 0;
}

void startPeak()
{
    QFile file(QStringLiteral("/proc/self/clear_refs"));
    if (file.open(QIODevice::WriteOnly))
        file.write("5");
}

// The size of the file the explain window saves the stream's plan in, written here as
// it writes it; 0 when it could not be written.
qint64 planFileBytes(const Stream &stream)
{
    const QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("plan.sqp"));
    if (!folder.isValid() || !SqpFile::write(path, {statementText(), stream.messages}).isEmpty())
        return 0;
    return QFileInfo(path).size();
}

// The memory this process holds once the block supply's thread has given back the
// block it was preparing when the last build ended: a moment later, that block is gone.
double residentBytesSettled()
{
    while (BlockSupply::shared().preparing())
        std::this_thread::yield();
    return residentBytes();
}

const char coldOption[] = "--cold";
constexpr int plansAfterTheFirst = 2;

// A fresh process's first split and first build and free, then more plans built and
// freed; one line: the four times in seconds, the most memory the first build took
// beyond what the process held before it, and the memory kept, in bytes, once the
// first plan and once the last plan was freed.
int coldProcess(int messageCount, bool buildFirst)
{
    const Stream stream = makeStream(messageCount);
    Run run;
    double before = 0;
    double peak = 0;
    bool built = true;
    const auto firstBuild = [&] {
        before = residentBytes();
        startPeak();
        built = buildAndFree(stream, run);
        peak = peakResidentBytes() - before;
    };
    if (buildFirst) {
        firstBuild();
        run.split = secondsOf([&stream] { splitIntoStrings(stream.messages); });
    } else {
        run.split = secondsOf([&stream] { splitIntoStrings(stream.messages); });
        firstBuild();
    }
    const double keptFirst = residentBytesSettled() - before;
    for (int i = 0; i < plansAfterTheFirst; ++i) {
        Run again;
        built = buildAndFree(stream, again) && built;
    }
    const double keptLast = residentBytesSettled() - before;
    std::printf("%.9f %.9f %.9f %.9f %.0f %.0f %.0f\n", run.split, run.buildAndFree, run.build, run.free, peak,
                keptFirst, keptLast);
    return built ? 0 : 1;
}

// The cold figures of `processes` fresh processes, with the memory each took and kept.
bool measureCold(int messageCount, qint64 fileBytes, int processes)
{
    Measures measures;
    Spread peak;
    Spread keptFirst;
    Spread keptLast;
    bool built = true;
    for (int i = 0; i < processes; ++i) {
        QProcess process;
        process.start(QCoreApplication::applicationFilePath(),
                      {QString::fromLatin1(coldOption), QString::number(messageCount),
                       QString::number(i % 2)});
        if (!process.waitForFinished(-1) || process.exitCode() != 0) {
            std::printf("A fresh process failed: %s\n", process.readAllStandardError().constData());
            built = false;
            continue;
        }
        const QList<QByteArray> values = process.readAllStandardOutput().trimmed().split(' ');
        if (values.size() != 7) {
            std::printf("A fresh process said no figures.\n");
            built = false;
            continue;
        }
        add(measures, {values[0].toDouble(), values[1].toDouble(), values[2].toDouble(),
                       values[3].toDouble()});
        peak.add(values[4].toDouble());
        keptFirst.add(values[5].toDouble());
        keptLast.add(values[6].toDouble());
    }
    std::printf("cold, the first build of each of %d fresh processes:\n", processes);
    measures.print();
    constexpr double mib = 1.0 / (1024 * 1024);
    std::printf("the most memory the first build took, beyond what the process held before it, "
                "against the plan file of %.2f MiB:\n", double(fileBytes) * mib);
    peak.print("peak", "MiB", mib);
    if (fileBytes > 0)
        peak.print("peak / the plan file", " ", 1.0 / double(fileBytes));
    std::printf("memory kept once the plans are freed, beyond what the process held before its "
                "first build:\n");
    keptFirst.print("after the first plan", "MiB", mib);
    keptLast.print("after three plans", "MiB", mib);
    return built;
}

// The warm figures of this process: both measures once unreported, then `rounds` rounds,
// each starting one measure later.
bool measureWarm(const Stream &stream, int rounds)
{
    Run run;
    bool built = runBoth(stream, true, run);
    Measures measures;
    for (int round = 0; round < rounds; ++round) {
        built = runBoth(stream, round % 2 == 0, run) && built;
        add(measures, run);
    }
    std::printf("warm, %d rounds in this process:\n", rounds);
    measures.print();
    return built;
}

void printLoad(const char *when)
{
    QFile file(QStringLiteral("/proc/loadavg"));
    if (file.open(QIODevice::ReadOnly))
        std::printf("load %s: %s", when, file.readLine().constData());
}
} // namespace

// bench_PlanBuilder [messages] [rounds] [processes]: one stream of that many messages;
// without them three lengths, to show that the time per message does not grow with the
// stream. 9 warm rounds and 10 fresh processes for the cold figures by default.
int main(int argc, char *argv[])
{
    if (argc == 4 && std::strcmp(argv[1], coldOption) == 0)
        return coldProcess(std::max(1, std::atoi(argv[2])), std::atoi(argv[3]) != 0);
    QCoreApplication app(argc, argv);
    const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 9;
    const int processes = argc > 3 ? std::max(1, std::atoi(argv[3])) : 10;
    std::vector<int> counts{25000, 50000, 100000};
    if (argc > 1)
        counts = {std::max(1, std::atoi(argv[1]))};
    printLoad("before");
    bool built = true;
    for (int count : counts) {
        const Stream stream = makeStream(count);
        std::printf("\n%d messages (%lld characters in fields):\n", int(stream.messages.size()),
                    static_cast<long long>(splitIntoStrings(stream.messages)));
        built = measureCold(count, planFileBytes(stream), processes) && built;
        built = measureWarm(stream, rounds) && built;
    }
    printLoad("after");
    return built ? 0 : 1;
}
