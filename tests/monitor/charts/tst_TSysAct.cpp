/*
 * Drives the active users window's job charts and the OneWorld statistics window against the
 * ActiveHost fixture. initTestCase adds twelve batch jobs once, with temporary storage of 1000 KB
 * to 12000 KB; tests that change those jobs set them back. init builds a new TSysForm for each
 * test, calls ToolButton6Click with "A", records the text of every message box in m_boxes
 * (answering Ok), and passes every modal dialog to m_driveDialog, which each test replaces so it
 * can act in the dialog it expects. Pictures are written to a temporary directory and checked by
 * their size and by how many pixels are not white.
 */
#include "clientshell/widgets/TBsDataGrid.h"
#include "hostaccess/TBsResults.h"
#include "hostsim/jobs/Job.h"
#include "hostsim/jobs/JobTable.h"
#include "hostsim/workmanagement/JobFilter.h"
#include "clientshell/MdiPlacement.h"
#include "monitor/activeusers/MonitorDataGrid.h"
#include "monitor/activeusers/TSysForm.h"
#include "monitor/charts/ChartExportForm.h"
#include "monitor/charts/ChartPicture.h"
#include "monitor/charts/TExplodePieSlice.h"
#include "monitor/charts/TJDEStats.h"
#include "monitor/charts/TSysAct.h"
#include "monitor/common/MonitorState.h"
#include "platform/FamilyKey.h"
#include "platform/Registry.h"
#include "tests/fixtures/ActiveHost.h"

#include <QAction>
#include <QBarSeries>
#include <QChartView>
#include <QClipboard>
#include <QFileDialog>
#include <QGuiApplication>
#include <QPieSeries>
#include <QPrintPreviewDialog>
#include <QBarCategoryAxis>
#include <QChart>
#include <QLegend>
#include <QLegendMarker>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPrintDialog>
#include <QPrinter>
#include <QSpinBox>
#include <QTimer>
#include <QtTest>

namespace {

// Twelve jobs, more than the ten a chart shows one by one, so every chart of them ends in an
// Others point.
constexpr int ChartedJobs = 12;
// Job numbers run from 700001 to 700012; labelOf depends on this.
constexpr int FirstNumber = 700001;

// Pixels of the picture that are not white.
int inkedPixels(const QImage &picture)
{
    int count = 0;
    // Converting to RGB32 lets each scan line be read as QRgb values; the 0xffffff mask ignores
    // the alpha byte, so only colour decides what counts as white.
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < rgb.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(rgb.constScanLine(y));
        for (int x = 0; x < rgb.width(); ++x)
            count += (line[x] & 0xffffff) != 0xffffff;
    }
    return count;
}

// What `print` puts on a PDF printer writing to `path`.
QByteArray printedPdf(const QString &path, const std::function<void(QPrinter &)> &print)
{
    {
        QPrinter printer;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(path);
        print(printer);
    }
    QFile page(path);
    // A file that cannot be read gives an empty array, which then fails the "%PDF" check made by
    // the caller.
    return page.open(QIODevice::ReadOnly) ? page.readAll() : QByteArray();
}

} // namespace

// The job charts of the active users window against a real host: batch jobs with
// known temporary storage are charted from the list YKACTODBC returned, refilled after
// each refresh and at the list's interval without asking the host again; bars and
// pie, print, and the pictures written as PNG, SVG and to the clipboard.
class tst_TSysAct : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void chartFollowsTheListItsRefreshesAndInterval();
    void chartTimerWaitsForTheListsNewRows();
    void chartWindowsOpenAtTheirSizeInTheArea();
    void barsPieAndPictures();
    void emptyChartSaysSoExceptDuringARestore_data();
    void emptyChartSaysSoExceptDuringARestore();
    void oneWorldStatisticsSumEveryRow();
    void statisticsExport_data();
    void statisticsExport();
    void statisticsPrintAndExplode();
    void statisticsPageFaultTitles_data();
    void statisticsPageFaultTitles();

private:
    TSysAct *openChart(const QString &column);
    TJDEStats *openStatistics(const QString &kind);
    QString labelOf(int job) const;

    // Created once in initTestCase and kept for every test, so the twelve jobs stay on the host
    // throughout.
    std::unique_ptr<ActiveHost> m_host;
    // Keeps the added jobs, so tests can change their temporary storage and the next list refresh
    // will report the new value.
    QList<std::shared_ptr<Job>> m_jobs;
    MonitorState m_state;
    ToolContext m_context;
    // Texts of the message boxes shown during the test; comparing it with an empty list proves
    // that no box appeared.
    QStringList m_boxes;
    // Answers every modal dialog through the hook set in init; tests assign a new function to it
    // to press buttons or fill in fields.
    std::function<int(QDialog *)> m_driveDialog;
    std::unique_ptr<TSysForm> m_form;
    // Files written by the export and print tests; the directory goes away together with the test
    // object.
    QTemporaryDir m_files;
};

void tst_TSysAct::initTestCase()
{
    m_host = std::make_unique<ActiveHost>();
    QVERIFY2(m_host->error().isEmpty(), qPrintable(m_host->error()));
    Registry family;
    QVERIFY(family.openKey(FamilyKey::path(), true));
    QVERIFY(family.writeString(QStringLiteral("DLOPATH"), QStringLiteral(LAYOUTDIR "/")));
    m_context.system = ActiveHost::systemName();
    m_context.connection = m_host->connection();
    // Job i (counting from 0) is number 700001 + i and is named TEMP(i + 1).
    for (int i = 0; i < ChartedJobs; ++i) {
        auto job = std::make_shared<Job>(FirstNumber + i, QStringLiteral("CHARTER"), QStringLiteral("TEMP%1").arg(i + 1),
                                         Job::Type::Batch, QStringLiteral("QBATCH"));
        job->setTempObjects({}, qint64(i + 1) * 1000 * 1024); // TEMPSTG (i + 1) * 1000 KB
        m_host->host().jobs().add(job);
        m_jobs << job;
    }
}

void tst_TSysAct::init()
{
    m_boxes.clear();
    m_state.DashboardLoaded = true;
    // By default every modal dialog is rejected, so an unexpected dialog cannot block the test.
    m_driveDialog = [](QDialog *) { return int(QDialog::Rejected); };
    Dialogs::setResponder([this](const Dialogs::Box &box) {
        m_boxes << box.text;
        return Dialogs::Ok;
    });
    // The hook calls through the member rather than a copy of it, so a function assigned to
    // m_driveDialog later in a test takes effect.
    Dialogs::setModalHook([this](QDialog *dialog) { return m_driveDialog(dialog); });
    m_form = std::make_unique<TSysForm>(m_context, m_state);
    m_form->ToolButton6Click(QStringLiteral("A"));
}

void tst_TSysAct::cleanup()
{
    // The form and the chart windows that close with it go first; the hooks are cleared only after
    // that.
    m_form.reset();
    Dialogs::setResponder({});
    Dialogs::setModalHook({});
}

QString tst_TSysAct::labelOf(int job) const
{
    // The job is counted from 1: labelOf(12) is " 700012/CHARTER/TEMP12", with the leading blank
    // that chart labels carry.
    return QStringLiteral(" %1/CHARTER/TEMP%2").arg(FirstNumber + job - 1).arg(job);
}

TSysAct *tst_TSysAct::openChart(const QString &column)
{
    // Each chart has a menu action named "Chart" followed by the column; null is returned when
    // there is no such action, so tests check the result with QVERIFY.
    auto *item = m_form->findChild<QAction *>(QStringLiteral("Chart") + column);
    if (!item)
        return nullptr;
    item->trigger();
    return m_form->findChild<TSysAct *>(TSysAct::windowName(column));
}

void tst_TSysAct::chartFollowsTheListItsRefreshesAndInterval()
{
    TSysAct *chart = openChart(QStringLiteral("TEMPSTG"));
    QVERIFY(chart);
    QCOMPARE(chart->windowTitle(), QStringLiteral("Temporary Storage in KB (Total)"));
    QList<ChartModel::Point> points = chart->points();
    // Twelve jobs give ten job points plus Others, which makes 11.
    QCOMPARE(points.size(), 11);
    for (int i = 0; i < 10; ++i) {
        QCOMPARE(points.at(i).label, labelOf(ChartedJobs - i));
        // Highest first: job 12 with 12000 KB, down to job 3 with 3000 KB.
        QCOMPARE(points.at(i).value, (ChartedJobs - i) * 1000.0);
    }
    QCOMPARE(points.at(10).label, QStringLiteral(" Others"));
    QCOMPARE(points.at(10).value, 3000.0); // jobs 1 and 2; the sessions hold no temporary storage
    // Both legends give value and label, lined up at the first blank.
    for (QChartView *view : {chart->Chart1, chart->Chart2}) {
        const QList<QLegendMarker *> markers = view->chart()->legend()->markers();
        QCOMPARE(markers.size(), 11);
        // The value comes first and the label's own leading blank separates it from the label; "
        // 9000" is padded to the width of "12000", as alignedAtFirstBlank does.
        QCOMPARE(markers.at(0)->label(), QStringLiteral("12000") + labelOf(12));
        QCOMPARE(markers.at(3)->label(), QStringLiteral(" 9000") + labelOf(9));
        QCOMPARE(markers.at(10)->label(), QStringLiteral(" 3000 Others"));
    }
    // The list shows its rows in the chart's order.
    const TBsResults *rows = m_form->ActJobs->ResultSet();
    QCOMPARE(rows->GetValue(QStringLiteral("JOBNAME"), 0), QStringLiteral("TEMP12"));
    QCOMPARE(rows->GetValue(QStringLiteral("JOBNAME"), 1), QStringLiteral("TEMP11"));
    // A job's point offers its details and selects it in the list; " Others" does not.
    chart->prepareExamine(2);
    QCOMPARE(chart->Examinedetails1->text(), QStringLiteral("&Examine details for job ") + labelOf(10).mid(1));
    chart->Examinedetails1->trigger();
    QCOMPARE(m_form->ActJobs->GetValue(QStringLiteral("JOBNAME")), QStringLiteral("TEMP10"));
    // Point 10 is Others, which is no single job, so the action is disabled and its text has no
    // accelerator and no label.
    chart->prepareExamine(10);
    QVERIFY(!chart->Examinedetails1->isEnabled());
    QCOMPARE(chart->Examinedetails1->text(), QStringLiteral("Examine details for job"));
    // The same item again brings the open chart forward.
    QCOMPARE(openChart(QStringLiteral("TEMPSTG")), chart);
    QCOMPARE(m_form->charts().size(), 1);

    // A refresh of the list refills the chart from what the host now says.
    m_jobs.first()->setTempObjects({}, 50000 * 1024);
    m_form->Showactiveusers1Click();
    points = chart->points();
    QCOMPARE(points.first().label, labelOf(1));
    QCOMPARE(points.first().value, 50000.0);
    QCOMPARE(points.at(10).value, 2000.0 + 3000.0);

    // The chart's timer runs at the list's interval and refills from the list alone.
    m_form->setRefreshInterval(15000);
    QVERIFY(chart->Timer1->isActive());
    QCOMPARE(chart->Timer1->interval(), 15000);
    // With the log cleared, refill has to call no host program and still show job 1's 50000 KB
    // taken from the list.
    m_host->clearLog();
    chart->refill();
    QCOMPARE(m_host->programsCalled(), QStringList());
    QCOMPARE(chart->points().first().value, 50000.0);
    m_form->setRefreshInterval(0);
    QVERIFY(!chart->Timer1->isActive());
    // Puts job 1 back to 1000 KB, because the jobs stay on the host for the tests that follow.
    m_jobs.first()->setTempObjects({}, 1000 * 1024);
    QCOMPARE(m_boxes, QStringList());
    QVERIFY(!TSysAct::filling());

    // The chart closes with its list.
    QPointer<TSysAct> closing = chart;
    // Closing the form closes the chart with a deferred delete, so posted deletions are delivered
    // before the QPointer is checked.
    m_form.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!closing);
}

// The chart's own timer ticking while the list reloads (its rows dropped until the host
// answers) leaves the chart as it is: no box, no blank chart; the list's refresh then
// refills it. Empty and filled again, the chart keeps one value axis.
void tst_TSysAct::chartTimerWaitsForTheListsNewRows()
{
    TSysAct *chart = openChart(QStringLiteral("TEMPSTG"));
    QVERIFY(chart);
    QCOMPARE(chart->points().size(), 11);
    // A 10 ms timer combined with a 300 ms host delay makes the chart tick several times while the
    // list waits for new rows.
    chart->Timer1->start(10);
    m_host->faults().setDelay(300);
    int ticks = 0;
    connect(chart->Timer1, &QTimer::timeout, this, [&ticks] { ++ticks; });
    m_form->Showactiveusers1Click();
    m_host->faults().setDelay(0);
    chart->Timer1->stop();
    QVERIFY(ticks > 0);
    QCOMPARE(m_boxes, QStringList());
    QCOMPARE(chart->points().size(), 11);
    // The chart keeps a single value axis after it has been refilled.
    QCOMPARE(chart->Chart1->chart()->axes(Qt::Vertical).size(), 1);

    // No job waited for a lock, so this chart opens with no points and shows the one "No data"
    // box.
    TSysAct *empty = openChart(QStringLiteral("DBLOCKWAIT"));
    QVERIFY(empty && empty->points().isEmpty());
    QCOMPARE(m_boxes, QStringList{QStringLiteral("No data available for the chart.")});
    // Loads TEMPSTG into the window that was empty; it must end up with one axis of each
    // direction, not one added per load.
    empty->LoadChart(QStringLiteral("TEMPSTG"), nullptr, m_form->ActJobs);
    QCOMPARE(empty->points().size(), 11);
    QCOMPARE(empty->Chart1->chart()->axes(Qt::Vertical).size(), 1);
    QCOMPARE(empty->Chart1->chart()->axes(Qt::Horizontal).size(), 1);
}

// In the main window's area a chart and the statistics open at the size they ask for,
// not at the area's smallest guess.
void tst_TSysAct::chartWindowsOpenAtTheirSizeInTheArea()
{
    QMdiArea area;
    area.resize(1400, 900);
    area.show();
    QVERIFY(QTest::qWaitForWindowExposed(&area));
    // A separate form placed in a real QMdiArea; the form in m_form is not used here.
    auto *users = new TSysForm(m_context, m_state);
    MdiPlacement::show(&area, users, QStringLiteral("ACTUSERS"));
    const QList<QWidget *> windows = {users->OpenColumnChart(QStringLiteral("TEMPSTG"), QStringLiteral("Temporary Storage")),
                                      users->JDEOneWorldvsSystemstats1Click()};
    for (QWidget *window : windows) {
        QVERIFY(window);
        // Each window sits inside a QMdiSubWindow of this area that carries the same object name.
        auto *frame = qobject_cast<QMdiSubWindow *>(window->parentWidget());
        QVERIFY(frame && frame->mdiArea() == &area);
        QCOMPARE(frame->objectName(), window->objectName());
        QVERIFY2(window->width() >= 600 && window->height() >= 380,
                 qPrintable(QStringLiteral("%1x%2").arg(window->width()).arg(window->height())));
    }
}

void tst_TSysAct::barsPieAndPictures()
{
    TSysAct *chart = openChart(QStringLiteral("TEMPSTG"));
    QVERIFY(chart);
    QVERIFY(!chart->isPie());
    QCOMPARE(chart->activeChart(), chart->Chart1);
    // Switching to the pie makes Chart2 the active chart; the same choice is shown checked under
    // the Piechart2 and Bars2 names as well.
    chart->findChild<QAction *>(QStringLiteral("Piechart1"))->trigger();
    QVERIFY(chart->isPie());
    QCOMPARE(chart->activeChart(), chart->Chart2);
    QVERIFY(chart->findChild<QAction *>(QStringLiteral("Piechart2"))->isChecked());
    QVERIFY(!chart->findChild<QAction *>(QStringLiteral("Bars2"))->isChecked());
    const auto *pie = qobject_cast<QPieSeries *>(chart->Chart2->chart()->series().first());
    QCOMPARE(pie->count(), 11);
    QCOMPARE(pie->slices().first()->label(), labelOf(ChartedJobs));

    // The biggest slice stands out as far as asked.
    QVERIFY(chart->ExplodeBiggestPieSlice1->isVisible());
    // The dialog's 30 becomes an explode distance factor of 0.3, so the value is a percentage.
    m_driveDialog = [](QDialog *dialog) {
        auto *explode = qobject_cast<TExplodePieSlice *>(dialog);
        explode->UpDown1->setValue(30);
        return int(QDialog::Accepted);
    };
    chart->ExplodeBiggestPieSlice1->trigger();
    QVERIFY(pie->slices().first()->isExploded());
    QCOMPARE(pie->slices().first()->explodeDistanceFactor(), 0.3);
    QVERIFY(!pie->slices().at(1)->isExploded());

    // PNG and SVG through the export dialog; a place that cannot be written is told.
    const QString png = m_files.filePath(QStringLiteral("chart.png"));
    const QString svg = m_files.filePath(QStringLiteral("chart.svg"));
    const QString nowhere = m_files.filePath(QStringLiteral("missing/chart.png"));
    QStringList targets = {png, svg, nowhere};
    QList<int> exportResults;
    // Each trigger opens a file dialog and the export form; targets are used in order: PNG, SVG,
    // then a path whose directory does not exist.
    m_driveDialog = [&](QDialog *dialog) {
        if (auto *files = qobject_cast<QFileDialog *>(dialog)) {
            files->selectFile(targets.takeFirst());
            return int(QDialog::Accepted);
        }
        if (auto *form = qobject_cast<ChartExportForm *>(dialog)) {
            form->SaveClick();
            exportResults << form->result();
            return form->result();
        }
        return int(QDialog::Rejected);
    };
    for (int i = 0; i < 3; ++i)
        chart->findChild<QAction *>(QStringLiteral("ExportCharttoFile1"))->trigger();
    // Saving into the directory that does not exist leaves the form Rejected and shows the only
    // box, which names that path.
    QCOMPARE(exportResults, (QList<int>{QDialog::Accepted, QDialog::Accepted, QDialog::Rejected}));
    QCOMPARE(m_boxes.size(), 1);
    QVERIFY(m_boxes.first().startsWith(QStringLiteral("The chart could not be saved to ") + nowhere));

    QImage picture(png);
    // The picture has the size of the active chart, Chart2, the pie.
    QCOMPARE(picture.size(), chart->Chart2->size());
    // More than one pixel in twenty must be non-white.
    QVERIFY2(inkedPixels(picture) > picture.width() * picture.height() / 20, "the picture is nearly blank");
    // The picture carries the window's caption as its title, drawn above the chart.
    const QImage untitled = ChartPicture::image(ChartPicture::ofChart(chart->Chart2, QString()));
    const QRect titleBand(0, 0, picture.width(), 40);
    QVERIFY2(inkedPixels(picture.copy(titleBand)) > inkedPixels(untitled.copy(titleBand)) + 50,
             "the exported chart has no title");
    QFile drawing(svg);
    QVERIFY(drawing.open(QIODevice::ReadOnly));
    const QByteArray text = drawing.readAll();
    QVERIFY(text.contains("<svg"));
    QVERIFY(text.contains("Temporary Storage in KB (Total)")); // the title while exported
    QVERIFY(chart->Chart2->chart()->title().isEmpty());        // and not after

    // The clipboard gets the same picture.
    m_driveDialog = [](QDialog *dialog) {
        if (auto *form = qobject_cast<ChartExportForm *>(dialog))
            form->CopyClick();
        return dialog->result();
    };
    chart->ExportCharttoFile1Click();
    QCOMPARE(QGuiApplication::clipboard()->image().size(), chart->Chart2->size());

    // Print preview, and the page it prints.
    QStringList shown;
    // Every dialog is recorded by its class name and rejected, so the preview opens and closes
    // without showing anything.
    m_driveDialog = [&shown](QDialog *dialog) {
        shown << dialog->metaObject()->className();
        return int(QDialog::Rejected);
    };
    chart->findChild<QAction *>(QStringLiteral("Print1"))->trigger();
    QCOMPARE(shown, QStringList{QStringLiteral("QPrintPreviewDialog")});
    // print writes a PDF; a size over 1000 bytes serves as a rough sign that a page was drawn.
    const QByteArray page = printedPdf(m_files.filePath(QStringLiteral("chart.pdf")),
                                       [chart](QPrinter &printer) { chart->print(printer); });
    QVERIFY(page.startsWith("%PDF"));
    QVERIFY(page.size() > 1000);

    // Back to bars: the same points.
    chart->SwitchChart(QStringLiteral("bar"));
    QVERIFY(!chart->isPie());
    const auto *bars = qobject_cast<QBarSeries *>(chart->Chart1->chart()->series().first());
    QCOMPARE(bars->count(), 11);
}

void tst_TSysAct::emptyChartSaysSoExceptDuringARestore_data()
{
    QTest::addColumn<QString>("column");
    QTest::newRow("no job waited for a lock") << "DBLOCKWAIT";
    QTest::newRow("query storage, which the host does not report") << "ROQ";
}

void tst_TSysAct::emptyChartSaysSoExceptDuringARestore()
{
    QFETCH(QString, column);
    // With DashboardLoaded false, opening an empty chart shows no box; a later refresh with it
    // true shows exactly one.
    m_state.DashboardLoaded = false;
    TSysAct *quiet = openChart(column);
    QVERIFY(quiet);
    QVERIFY(quiet->points().isEmpty());
    QCOMPARE(m_boxes, QStringList());
    m_state.DashboardLoaded = true;
    m_form->Showactiveusers1Click();
    QCOMPARE(m_boxes, QStringList{QStringLiteral("No data available for the chart.")});
    QVERIFY(!TSysAct::filling());
}

void tst_TSysAct::oneWorldStatisticsSumEveryRow()
{
    // The only OneWorld job is the one row of the OneWorld list: it counts.
    auto oneWorld = std::make_shared<Job>(FirstNumber + 100, QLatin1String(JobFilter::oneWorldProfile),
                                          QStringLiteral("R0042"), Job::Type::Batch,
                                          QLatin1String(JobFilter::oneWorldSubsystem));
    oneWorld->setTempObjects({}, 500 * 1024);
    m_host->host().jobs().add(oneWorld);
    m_host->clearLog();
    m_form->findChild<QAction *>(QStringLiteral("JDEOneWorldvsSystemstats1"))->trigger();
    const QList<TJDEStats *> windows = m_form->statistics();
    QCOMPARE(windows.size(), 1);
    TJDEStats *statistics = windows.first();
    // Opening the statistics calls YKACTODBC twice.
    QCOMPARE(m_host->programsCalled(), (QStringList{"YKACTODBC", "YKACTODBC"}));
    QCOMPARE(statistics->OneWorld.tempStorage, 500.0);
    // The twelve jobs hold 1000 × (1 + 2 + … + 12) = 78000 KB, plus the 500 KB OneWorld job.
    QCOMPARE(statistics->AllJobs.tempStorage, 78000.0 + 500.0);
    QVERIFY(statistics->AllJobs.cpuUse > 0); // the sessions' work
    QVERIFY(!statistics->Loading);

    // Pie and back draw what was read, without asking the host.
    m_host->clearLog();
    statistics->Switch(QStringLiteral("Pie"));
    QVERIFY(statistics->isPie());
    const auto *storage = qobject_cast<QPieSeries *>(statistics->Chart4->chart()->series().first());
    // Slice 0 holds the OneWorld job's 500 KB and slice 1 the rest: 78500 − 500 = 78000.
    QCOMPARE(storage->slices().at(0)->value(), 500.0);
    QCOMPARE(storage->slices().at(1)->label(), QStringLiteral("Non-JDE jobs"));
    QCOMPARE(storage->slices().at(1)->value(), 78000.0);
    statistics->Switch(QStringLiteral("Bar"));
    QCOMPARE(m_host->programsCalled(), QStringList());

    // A refresh of the list reloads it; a second command opens another window.
    oneWorld->setTempObjects({}, 700 * 1024);
    m_form->Showactiveusers1Click();
    QCOMPARE(statistics->OneWorld.tempStorage, 700.0);
    m_form->setRefreshInterval(30000);
    QCOMPARE(statistics->Timer1->interval(), 30000);
    m_form->JDEOneWorldvsSystemstats1Click();
    QCOMPARE(m_form->statistics().size(), 2);
    // Removing the OneWorld job again leaves only the twelve jobs for the tests that follow.
    m_host->host().jobs().remove(*oneWorld);
}


TJDEStats *tst_TSysAct::openStatistics(const QString &kind)
{
    TJDEStats *statistics = m_form->JDEOneWorldvsSystemstats1Click();
    statistics->Switch(kind);
    // Showing the window and processing events gives the widgets their real sizes before pictures
    // are compared with them.
    statistics->show();
    QCoreApplication::processEvents();
    return statistics;
}

void tst_TSysAct::statisticsExport_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("drawn"); // the widget whose size the picture takes
    QTest::addColumn<QString>("title");  // the title in the SVG drawing
    QTest::addColumn<QString>("legend"); // and the legend's
    QTest::newRow("bars") << "Bar" << "ExportCopyChart1" << "Export/Copy Chart" << "Chart1"
                          << "OneWorld vs. System statistics" << "Non-JDE jobs";
    QTest::newRow("window as is") << "Pie" << "AsIs1" << "Export/Copy Charts" << "" << "OneWorld vs. System statistics"
                                  << "Non-OW jobs";
    // A third of the window leaves the pie's own legend room for elided texts only.
    QTest::newRow("one pie") << "Pie" << "CPUUsage1" << "Export/Copy Chart" << "Chart3" << "CPU Usage" << ">Non-";
}

// Each export item writes the picture it names, offered only in its own chart kind.
void tst_TSysAct::statisticsExport()
{
    QFETCH(QString, kind);
    QFETCH(QString, item);
    QFETCH(QString, caption);
    QFETCH(QString, drawn);
    QFETCH(QString, title);
    QFETCH(QString, legend);
    TJDEStats *statistics = openStatistics(kind);
    auto *action = statistics->findChild<QAction *>(item);
    QVERIFY(action);
    const auto offered = [statistics](const char *name) {
        return statistics->findChild<QAction *>(QString::fromLatin1(name))->isVisible();
    };
    const bool pie = kind == QLatin1String("Pie");
    // Bars offer ExportCopyChart1; pies offer the ExportCopyChart2 and ExplodePieSlice1 submenus
    // instead.
    QCOMPARE(offered("ExportCopyChart1"), !pie);
    QCOMPARE(statistics->PopupMenu1->findChild<QMenu *>(QStringLiteral("ExportCopyChart2"))->menuAction()->isVisible(), pie);
    QCOMPARE(statistics->PopupMenu1->findChild<QMenu *>(QStringLiteral("ExplodePieSlice1"))->menuAction()->isVisible(), pie);

    QStringList targets = {m_files.filePath(item + QStringLiteral(".png")), m_files.filePath(item + QStringLiteral(".svg"))};
    const QStringList written = targets;
    QStringList captions;
    m_driveDialog = [&](QDialog *dialog) {
        if (auto *files = qobject_cast<QFileDialog *>(dialog)) {
            files->selectFile(targets.takeFirst());
            return int(QDialog::Accepted);
        }
        if (auto *form = qobject_cast<ChartExportForm *>(dialog)) {
            captions << form->windowTitle();
            form->SaveClick();
            return form->result();
        }
        return int(QDialog::Rejected);
    };
    // The first trigger writes the PNG and the second the SVG, because targets is taken in that
    // order.
    action->trigger();
    action->trigger();
    QCOMPARE(captions, (QStringList{caption, caption}));
    QCOMPARE(m_boxes, QStringList());

    // An empty name means the picture covers the whole window.
    const QWidget *source = drawn.isEmpty() ? statistics : statistics->findChild<QWidget *>(drawn);
    QVERIFY(source);
    QImage picture(written.first());
    QCOMPARE(picture.size(), source->size());
    // At least one pixel in fifty must be non-white, a lower bar than the job chart's one in
    // twenty.
    QVERIFY2(inkedPixels(picture) > picture.width() * picture.height() / 50, "the picture is nearly blank");
    QFile drawing(written.last());
    QVERIFY(drawing.open(QIODevice::ReadOnly));
    const QByteArray text = drawing.readAll();
    QVERIFY(text.contains(title.toUtf8()));
    QVERIFY(text.contains(legend.toUtf8()));
    QVERIFY(statistics->Chart1->chart()->title().isEmpty()); // the caption was lent only while drawn
    QVERIFY(!statistics->Chart3->chart()->legend()->isVisible()); // the panels name the pies' slices
    QCOMPARE(statistics->Panel1->isVisible(), pie);

    // The clipboard gets the same picture.
    m_driveDialog = [](QDialog *dialog) {
        if (auto *form = qobject_cast<ChartExportForm *>(dialog))
            form->CopyClick();
        return dialog->result();
    };
    action->trigger();
    QCOMPARE(QGuiApplication::clipboard()->image().size(), source->size());
}

void tst_TSysAct::statisticsPrintAndExplode()
{
    TJDEStats *statistics = openStatistics(QStringLiteral("Bar"));
    QAction *print = statistics->findChild<QAction *>(QStringLiteral("Print1"));
    QStringList shown;
    m_driveDialog = [&shown](QDialog *dialog) {
        shown << dialog->metaObject()->className();
        return int(QDialog::Rejected);
    };
    Dialogs::Button answer = Dialogs::No;
    Dialogs::setResponder([&](const Dialogs::Box &box) {
        m_boxes << box.text;
        return answer;
    });
    // In bars the preview opens directly, without any question box.
    print->trigger();
    QCOMPARE(shown, QStringList{QStringLiteral("QPrintPreviewDialog")});
    QCOMPARE(m_boxes, QStringList());

    // Pies: the legend panels below the middle, "Non-OW jobs" left of it.
    statistics->Switch(QStringLiteral("Pie"));
    statistics->resize(900, 500);
    QVERIFY(statistics->Panel1->isVisible() && statistics->Panel2->isVisible());
    const int middle = statistics->Chart3->parentWidget()->width() / 2;
    // QRect::right() is x + width − 1, so right() + 1 is the panel's right edge: Panel2 ends 25 px
    // left of the middle, Panel1 starts 25 px right of it, 70 px above the bottom.
    QCOMPARE(statistics->Panel2->geometry().right() + 1, middle - 25);
    QCOMPARE(statistics->Panel1->x(), middle + 25);
    QCOMPARE(statistics->Panel1->y(), statistics->Chart3->parentWidget()->height() - 70);

    // Asked first; No previews each pie, Yes sets up the printer for the window.
    const QString asIs = QStringLiteral("Print window as is, with all three pie charts showing?");
    struct Case
    {
        Dialogs::Button answer;
        QStringList dialogs;
    };
    const QString preview = QStringLiteral("QPrintPreviewDialog");
    // No gives one preview per pie, three in all; Yes opens a QPrintDialog, which the hook
    // rejects.
    for (const Case &round : {Case{Dialogs::No, {preview, preview, preview}}, Case{Dialogs::Yes, {"QPrintDialog"}}}) {
        shown.clear();
        m_boxes.clear();
        answer = round.answer;
        print->trigger();
        QCOMPARE(m_boxes, QStringList{asIs});
        QCOMPARE(shown, round.dialogs);
    }
    const QByteArray page = printedPdf(m_files.filePath(QStringLiteral("statistics.pdf")),
                                       [statistics](QPrinter &printer) { statistics->printWindow(printer); });
    QVERIFY(page.startsWith("%PDF"));
    QVERIFY(page.size() > 1000);

    // The temporary storage pie's biggest slice (the non-OneWorld jobs) stands out, and
    // stays out when the pies are drawn again; the other pies are left alone.
    m_driveDialog = [](QDialog *dialog) {
        auto *explode = qobject_cast<TExplodePieSlice *>(dialog);
        if (!explode)
            return int(QDialog::Rejected);
        explode->UpDown1->setValue(40);
        return int(QDialog::Accepted);
    };
    statistics->findChild<QAction *>(QStringLiteral("TemporaryStorage2"))->trigger();
    // The dialog's 40 is stored for the temporary storage pie and becomes a factor of 0.4 on its
    // biggest slice, slice 1.
    QCOMPARE(statistics->Explode[TJDEStats::TemporaryStorage], 40);
    // Switching away and back redraws the pies; the stored explode value must survive the redraw.
    statistics->Switch(QStringLiteral("Bar"));
    statistics->Switch(QStringLiteral("Pie"));
    const auto *storage = qobject_cast<QPieSeries *>(statistics->Chart4->chart()->series().first());
    QVERIFY(!storage->slices().at(0)->isExploded());
    QVERIFY(storage->slices().at(1)->isExploded());
    QCOMPARE(storage->slices().at(1)->explodeDistanceFactor(), 0.4);
    const auto *faults = qobject_cast<QPieSeries *>(statistics->Chart2->chart()->series().first());
    QVERIFY(!faults->slices().at(0)->isExploded() && !faults->slices().at(1)->isExploded());
}

void tst_TSysAct::statisticsPageFaultTitles_data()
{
    QTest::addColumn<QString>("release");
    QTest::addColumn<QString>("suffix");
    // Releases before V05R01M0 get the " (V5R1+)" suffix; that release, later ones and an empty
    // release get none.
    QTest::newRow("older") << "V04R05M0" << " (V5R1+)";
    QTest::newRow("first counting") << "V05R01M0" << "";
    QTest::newRow("newer") << "V07R03M0" << "";
    QTest::newRow("unknown") << "" << "";
}

void tst_TSysAct::statisticsPageFaultTitles()
{
    QFETCH(QString, release);
    QFETCH(QString, suffix);
    TJDEStats *statistics = openStatistics(QStringLiteral("Bar"));
    statistics->ShowHostRelease(release);
    QCOMPARE(statistics->Chart2->chart()->title(), QStringLiteral("Page Fault Rate") + suffix);
    // In the bar view the vertical axis of Chart1 holds the three category names, the page fault
    // name carrying the same suffix.
    auto *categories = qobject_cast<QBarCategoryAxis *>(statistics->Chart1->chart()->axes(Qt::Vertical).first());
    QVERIFY(categories);
    QCOMPARE(categories->categories(),
             (QStringList{"CPU Usage (in MS)", "Page Faults" + suffix, "Temporary Storage (in KB)"}));
}

// Unlike the model test, this needs a full QApplication for the widgets, the clipboard and the
// printer.
QTEST_MAIN(tst_TSysAct)
#include "tst_TSysAct.moc"
