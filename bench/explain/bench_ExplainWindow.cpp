// Explains a 20-table join end to end through an in-process host simulator (the job's
// commands, YKEXPLAIN, the monitor records read back, the build and the drawing),
// alternated with the explain of a one-table query as the baseline; then draws a plan
// of 5,000 steps, alternated with laying it out alone. Prints the first cold run, the
// median and the spread of each. The drawing of 5,000 steps should stay well under a
// second.

#include "bench/common/Offscreen.h"
#include "bench/common/Timings.h"
#include "explain/build/PlanBuilder.h"
#include "explain/display/PlanLayout.h"
#include "explain/model/TJoin.h"
#include "explain/model/TRecordSelection.h"
#include "explain/model/TSort.h"
#include "explain/model/TSqlPlan.h"
#include "explain/model/TTableScan.h"
#include "explain/run/ExplainSteps.h"
#include "explain/ui/ExplainRun.h"
#include "explain/ui/PlanView.h"
#include "tests/fixtures/ActiveHost.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

constexpr int Rounds = 9;

void compare(const char *first, const std::function<void()> &a, const char *second, const std::function<void()> &b)
{
    compareAlternating(first, a, second, b, Rounds);
}

QString joinStatement(int tables)
{
    QStringList from;
    QStringList where;
    for (int i = 1; i <= tables; ++i) {
        from << QStringLiteral("QGPL/J%1").arg(i);
        if (i < tables)
            where << QStringLiteral("J%1.NEXT = J%2.ID").arg(i).arg(i + 1);
    }
    const QString statement = QStringLiteral("SELECT J1.V FROM ") + from.join(QStringLiteral(", "));
    return where.isEmpty() ? statement : statement + QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND "));
}

void explainAndDraw(TBsComm *connection, const QString &statement, PlanView &view)
{
    ExplainRun run(connection);
    const QString sent = ExplainSteps::sentText(statement);
    run.run(sent, ExplainOptions(), QStringLiteral("V07R04M00"));
    const MonitorRows rows = run.monitorRows();
    PlanBuilder builder(PlanContext{statement}, &rows);
    const auto plan = builder.BuildPlan(run.MsgList());
    view.ClearPlan();
    view.ShowPlan(plan.get(), builder.OverallTime(), run.MsgList(), true);
}

// 1,000 chains of five steps under a union: 5,000 steps and the root.
std::unique_ptr<TSqlPlan> bigPlan()
{
    auto plan = std::make_unique<TSqlPlan>();
    auto join = std::make_unique<TUnion>();
    for (int i = 0; i < 1000; ++i) {
        StepPtr chain = std::make_unique<TTableScan>();
        for (int k = 0; k < 4; ++k) {
            StepPtr top = k % 2 ? StepPtr(std::make_unique<TSort>()) : StepPtr(std::make_unique<TRecordSelection>());
            top->Step = std::move(chain);
            chain = std::move(top);
        }
        join->JoinSteps.push_back(std::move(chain));
    }
    plan->Step = std::move(join);
    return plan;
}

} // namespace

int main(int argc, char *argv[])
{
    QTemporaryDir registry;
    qputenv("PILVARO_REGISTRY", QFile::encodeName(registry.filePath(QStringLiteral("registry.db"))));
    useOffscreenByDefault();
    QApplication app(argc, argv);
    ActiveHost host;
    if (!host.error().isEmpty()) {
        std::fprintf(stderr, "host: %s\n", qPrintable(host.error()));
        return 1;
    }
    for (int i = 1; i <= 20; ++i) {
        host.host().query(QStringLiteral("QGPL"),
                          QStringLiteral("CREATE TABLE J%1 (ID INTEGER PRIMARY KEY, NEXT INTEGER, V INTEGER)").arg(i));
        host.host().query(QStringLiteral("QGPL"),
                          QStringLiteral("INSERT INTO J%1 SELECT value, (value * 7) % 1000 + 1, value FROM "
                                         "generate_series(1, 1000)").arg(i));
    }
    ModalRecorder errors;
    PlanView view;
    view.resize(1200, 800);
    compare("explain of a 20-table join, end to end", [&] { explainAndDraw(host.connection(), joinStatement(20), view); },
            "explain of a one-table query (baseline)", [&] { explainAndDraw(host.connection(), joinStatement(1), view); });

    const auto plan = bigPlan();
    compare("drawing a plan of 5,000 steps", [&] {
        view.ClearPlan();
        view.ShowPlan(plan.get(), QStringLiteral("1-3 minutes"), {}, false);
    }, "laying out the same plan alone", [&] {
        PlanLayout layout;
        int y = 30;
        layout.ShowSubPlan(plan.get(), 10, y);
    });
    std::printf("pictures drawn: %lld\n", qlonglong(view.stepImages().size()));
    for (const QString &error : errors.errorTexts)
        std::fprintf(stderr, "error box: %s\n", qPrintable(error));
    return 0;
}
