// The active users window's refresh over 100 and over 10,000 jobs of the host simulator
// (its own session and batch jobs with a last statement each): the host call, the
// transfer into the result set and the redraw of the list, beside a plain select of the
// same rows (a table holding what YKACTODBC returned, its columns of the same wire
// kinds and lengths, so that both move the same bytes) into a result set, taken in turns
// round by round; and the time of the window's first screen after the rows arrived,
// which should not grow with the list. Medians and spread are of the warm runs.
//
//   bench_ActiveUsers [rounds]   (default 7)

#include "bench/BenchHost.h"
#include "bench/common/Offscreen.h"
#include "bench/common/Timings.h"
#include "bench/monitor/ActiveUsersBench.h"
#include "hostaccess/SqlText.h"
#include "hostaccess/TBsColumn.h"
#include "hostaccess/TBsResults.h"
#include "hostaccess/TBsSysList.h"
#include "hostaccess/wire/WireConstants.h"
#include "hostsim/HostSimulator.h"
#include "hostsim/jobs/Job.h"
#include "hostsim/jobs/JobTable.h"
#include "monitor/activeusers/MonitorDataGrid.h"
#include "monitor/activeusers/TSysForm.h"
#include "monitor/common/MonitorState.h"
#include "platform/Dialogs.h"
#include "platform/FamilyKey.h"
#include "platform/Registry.h"

#include <QApplication>
#include <QStringList>

#include <cstdio>

namespace {

// Batch jobs up to `count` jobs in all, each with a statement run.
void addJobs(HostSimulator &host, int count)
{
    ActiveUsersBench::addBatchJobs(host, count, 300000, [](Job &job, int number) {
        job.statementStarted(QStringLiteral("SELECT * FROM SAMPLE.ORDERS WHERE ORDERNO = %1").arg(number));
        job.statementEnded(1);
    });
}

// The SQL type the simulator sends as a field of this wire kind and length; empty
// for a kind it never sends for a column.
QString sqlTypeOf(const TBsColumn &column)
{
    switch (column.NativeType) {
    case Wire::RemoteChar:
        return QStringLiteral("CHAR(%1)").arg(column.NativeLen);
    case Wire::RemoteLong:
        return QStringLiteral("INTEGER");
    case Wire::RemoteLongLong:
        return QStringLiteral("BIGINT");
    default:
        return {};
    }
}

QString sqlValue(const TBsResults &rows, const TBsColumn &column, int row)
{
    const QString value = rows.value(column, row);
    return column.NativeType == Wire::RemoteChar ? SqlText::quoted(value) : value;
}

// A table in QGPL holding the list's rows, its columns of the list's own wire kinds
// and lengths, for the plain select.
bool copyRows(HostSimulator &host, const TBsResults &rows, const QString &table)
{
    QStringList columns;
    for (const auto &column : rows.ColList) {
        const QString type = sqlTypeOf(*column);
        if (type.isEmpty())
            return false;
        columns << column->Name + u' ' + type;
    }
    host.query(QStringLiteral("QGPL"), QStringLiteral("DROP TABLE IF EXISTS ") + table);
    if (!host.query(QStringLiteral("QGPL"), QStringLiteral("CREATE TABLE %1 (%2)").arg(table, columns.join(u','))).ok)
        return false;
    QStringList values;
    for (int row = 0; row < rows.rowCount(); ++row) {
        QStringList cells;
        for (const auto &column : rows.ColList)
            cells << sqlValue(rows, *column, row);
        values << u'(' + cells.join(u',') + u')';
        if (values.size() == 200 || row == rows.rowCount() - 1) {
            if (!host.query(QStringLiteral("QGPL"), QStringLiteral("INSERT INTO %1 VALUES ").arg(table) + values.join(u',')).ok)
                return false;
            values.clear();
        }
    }
    return true;
}

void selectAll(TBsComm *connection, TBsResults &results, const QString &table)
{
    results.BsComm = connection;
    results.SqlPath = true;
    results.SqlStmt = QStringLiteral("SELECT * FROM QGPL.") + table;
    results.Refresh();
}

// Whether the plain select brings the list's fields: same names, kinds and lengths, so
// that both move the same bytes.
bool sameFields(TBsComm *connection, const TBsResults &list, const QString &table)
{
    TBsResults plain;
    selectAll(connection, plain, table);
    if (plain.ColList.size() != list.ColList.size())
        return false;
    for (size_t i = 0; i < list.ColList.size(); ++i) {
        const TBsColumn &a = *list.ColList[i];
        const TBsColumn &b = *plain.ColList[i];
        if (a.Name != b.Name || a.NativeType != b.NativeType || a.NativeLen != b.NativeLen) {
            std::printf("bench_ActiveUsers: %s is %d(%d) in the list, %s %d(%d) in the copy\n", qPrintable(a.Name),
                        a.NativeType, a.NativeLen, qPrintable(b.Name), b.NativeType, b.NativeLen);
            return false;
        }
    }
    return plain.rowCount() == list.rowCount();
}

bool measure(BenchHost &bench, int jobs, int rounds)
{
    addJobs(bench.host(), jobs);
    MonitorState state;
    ToolContext context;
    context.connection = bench.systems().ActSystem();
    TSysForm form(context, state);
    ActiveUsersBench::showAllJobs(form);
    const int listed = form.ActJobs->ResultSet()->rowCount();
    const QString table = QStringLiteral("JOBCOPY%1").arg(jobs);
    if (!copyRows(bench.host(), *form.ActJobs->ResultSet(), table)) {
        std::printf("bench_ActiveUsers: the copy of the list could not be made\n");
        return false;
    }
    if (!sameFields(context.connection, *form.ActJobs->ResultSet(), table)) {
        std::printf("bench_ActiveUsers: the copy's fields differ from the list's\n");
        return false;
    }
    int recordLength = 0;
    for (const auto &column : form.ActJobs->ResultSet()->ColList)
        recordLength += column->NativeLen;
    std::printf("\n%d jobs listed, %zu columns, %d bytes a record\n", listed,
                form.ActJobs->ResultSet()->ColList.size(), recordLength);

    Timings window;
    Timings plain;
    Timings firstScreen;
    for (int round = 0; round <= rounds; ++round) {
        window.add(secondsOf([&] {
            form.Showactiveusers1Click();
            form.ActJobs->viewport()->repaint();
        }));
        firstScreen.add(secondsOf([&] {
            form.ActJobs->LoadData();
            form.ActJobs->viewport()->repaint();
        }));
        plain.add(secondsOf([&] {
            TBsResults results;
            selectAll(context.connection, results, table);
        }));
    }
    window.print("refresh: call, transfer, redraw", 1000.0, "ms");
    plain.print("plain select of the same rows", 1000.0, "ms");
    Timings::printRatio("refresh / plain select", window, plain);
    firstScreen.print("first screen after the rows", 1000.0, "ms");
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    useOffscreenByDefault();
    BenchHost bench(argc, argv, "bench_ActiveUsers");
    const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 7;
    if (!bench.init() || !bench.start())
        return 1;
    Registry family;
    family.openKey(FamilyKey::path(), true);
    family.writeString(QStringLiteral("DLOPATH"), QStringLiteral(LAYOUTDIR "/"));
    Dialogs::setResponder([](const Dialogs::Box &box) {
        std::printf("box: %s\n", qPrintable(box.text));
        return Dialogs::Ok;
    });
    bool measured = true;
    for (const int jobs : {100, 10000})
        measured = measure(bench, jobs, rounds) && measured;
    return measured ? 0 : 1;
}
