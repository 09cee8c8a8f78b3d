// A job chart over 10,000 jobs of the host simulator (each holding a different amount
// of temporary storage): its refill from the active users list (the list's rows sorted
// by the column, the points worked out, the series refilled, the list's rows shown
// again) and the chart drawn, as bars and as a pie, taken in turns round by round
// beside the chart model alone over the same rows. The refill is one piece of work on
// the user-interface thread, so its longest run is what one step holds that thread;
// a frame at 60 Hz is 16.7 ms.
//
//   bench_JobChart [jobs] [rounds]   (default 10000 jobs, 9 rounds)

#include "bench/BenchHost.h"
#include "bench/common/Offscreen.h"
#include "bench/common/Timings.h"
#include "bench/monitor/ActiveUsersBench.h"
#include "clientshell/widgets/TBsDataGrid.h"
#include "hostaccess/TBsResults.h"
#include "hostaccess/TBsSysList.h"
#include "hostsim/HostSimulator.h"
#include "hostsim/jobs/Job.h"
#include "hostsim/jobs/JobTable.h"
#include "monitor/activeusers/MonitorDataGrid.h"
#include "monitor/activeusers/TSysForm.h"
#include "monitor/charts/ChartModel.h"
#include "monitor/charts/TSysAct.h"
#include "monitor/common/MonitorState.h"
#include "platform/Dialogs.h"
#include "platform/FamilyKey.h"
#include "platform/Registry.h"

#include <QApplication>
#include <QChartView>

#include <cstdio>

namespace {

// Batch jobs up to `count` jobs in all, each holding a different amount of temporary storage.
void addJobs(HostSimulator &host, int count)
{
    ActiveUsersBench::addBatchJobs(host, count, 500000, [](Job &job, int number) {
        job.setTempObjects({}, qint64(number % 9973) * 1024);
    });
}

QList<ChartModel::Row> rowsOf(const TBsResults &results)
{
    const TBsColumn *value = results.FindColumn(QStringLiteral("TEMPSTG"));
    const TBsColumn *number = results.FindColumn(QStringLiteral("JOBNUMBER"));
    QList<ChartModel::Row> rows;
    for (int row = 0; row < results.rowCount(); ++row)
        rows << ChartModel::Row{results.value(*value, row), results.value(*number, row)};
    return rows;
}

void measure(BenchHost &bench, int jobs, int rounds)
{
    addJobs(bench.host(), jobs);
    MonitorState state;
    ToolContext context;
    context.connection = bench.systems().ActSystem();
    TSysForm form(context, state);
    ActiveUsersBench::showAllJobs(form);
    TSysAct *chart = form.OpenColumnChart(QStringLiteral("TEMPSTG"), QStringLiteral("Temporary Storage in KB (Total)"));
    if (!chart) {
        std::printf("bench_JobChart: the chart did not open\n");
        return;
    }
    chart->resize(800, 500);
    QApplication::processEvents();
    const QList<ChartModel::Row> rows = rowsOf(*form.ActJobs->ResultSet());
    std::printf("%lld jobs listed, %lld points charted\n", qint64(rows.size()), qint64(chart->points().size()));

    const auto refillAndDraw = [chart](const char *kind) {
        chart->SwitchChart(QString::fromLatin1(kind)); // a refill of its own; the measure is the next one
        return secondsOf([chart] {
            chart->refill();
            chart->activeChart()->viewport()->repaint();
        });
    };
    Timings bars;
    Timings pie;
    Timings model;
    for (int round = 0; round <= rounds; ++round) {
        // Each round starts one measure later.
        for (int turn = 0; turn < 3; ++turn) {
            switch ((round + turn) % 3) {
            case 0:
                bars.add(refillAndDraw("bar"));
                break;
            case 1:
                pie.add(refillAndDraw("pie"));
                break;
            default:
                model.add(secondsOf([&rows] { ChartModel::points(QStringLiteral("TEMPSTG"), rows); }));
                break;
            }
        }
    }
    bars.print("refill and draw, bars", 1000.0, "ms");
    pie.print("refill and draw, pie", 1000.0, "ms");
    model.print("chart model alone", 1000.0, "ms");
    std::printf("longest warm refill (one step on the UI thread): %.1f ms, a 60 Hz frame 16.7 ms\n",
                std::max(bars.high(), pie.high()) * 1000.0);
}

} // namespace

int main(int argc, char *argv[])
{
    useOffscreenByDefault();
    BenchHost bench(argc, argv, "bench_JobChart");
    const int jobs = argc > 1 ? std::max(10, atoi(argv[1])) : 10000;
    const int rounds = argc > 2 ? std::max(1, atoi(argv[2])) : 9;
    if (!bench.init() || !bench.start())
        return 1;
    Registry family;
    family.openKey(FamilyKey::path(), true);
    family.writeString(QStringLiteral("DLOPATH"), QStringLiteral(LAYOUTDIR "/"));
    Dialogs::setResponder([](const Dialogs::Box &box) {
        std::printf("box: %s\n", qPrintable(box.text));
        return Dialogs::Ok;
    });
    measure(bench, jobs, rounds);
    return 0;
}
