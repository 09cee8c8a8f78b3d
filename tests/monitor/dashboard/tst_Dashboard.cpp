/*
 * Drives the monitor program's dashboard end to end against a host fixture. Each test writes the
 * dashboard file into a private layouts folder, starts a program shell and signs it on through a
 * modal hook, then inspects the restored MDI windows, the host's call log and the message boxes
 * the responder records. Closing the shell runs the save path, and the file is read back through
 * DashboardFile to compare it line by line. init resets the hooks, counters, file and stored save
 * choices, and cleanup destroys the shell, so every test starts with no dashboard file.
 */
#include "clientshell/ProgramShell.h"
#include "hostaccess/TBsResults.h"
#include "hostaccess/TBsSysList.h"
#include "monitor/activeusers/MonitorDataGrid.h"
#include "monitor/activeusers/TSysForm.h"
#include "monitor/charts/TJDEStats.h"
#include "monitor/charts/TSysAct.h"
#include "monitor/common/MonitorState.h"
#include "monitor/dashboard/DashboardFile.h"
#include "monitor/dashboard/TSaveDashboard.h"
#include "monitor/shell/MonitorShell.h"
#include "clientshell/policies/TMainUasWizForm.h"
#include "platform/FamilyKey.h"
#include "platform/Registry.h"
#include "programs/monitor/MonitorProgram.h"
#include "tests/fixtures/HostFixture.h"
#include "tests/fixtures/ShellHost.h"

#include <QCheckBox>
#include <QDir>
#include <QPushButton>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTimer>
#include <QtTest>

namespace {

// The system the host fixture is configured with in initTestCase.
const QString systemName = QStringLiteral("DASHSYS");

// Two active users windows with their own filters, views and intervals, the second
// focused, and two charts; then lines of other users, one of them damaged.
const QString savedLine = QStringLiteral(
    "%1 ACTUSERS 0 0 300 600 4 1 30000 notFocused ACTUSERS 310 20 280 580 0 3 15000 focused "
    "SYSACTchartTEMPSTG 0 610 300 400 [Temporary Storage in KB (Total)][pieChart] notFocused "
    "SYSACTchartCPUUSE 310 610 280 400 [CPU Use in MS (Total)][barChart] notFocused "
    "JDESTATS 5 5 200 300 [pieChart] notFocused ");
// Each entry is a window name, then top, left, height and width, so "ACTUSERS 0 0 300 600"
// restores at QRect(0, 0, 600, 300). An active users entry then holds a filter index, a data view
// and an interval in ms, a chart holds its caption and kind in brackets, and every entry ends with
// a focus word. AAAOTHER sorts before the user, so it comes first after a save.
const QString otherUser = QStringLiteral("AAAOTHER ACTUSERS 1 2 3 4 0 0 0 focused ");
// Cut off inside its first entry and sorted last. It must come back from a save unchanged, and
// because only the signed-on user's line is parsed it raises no message box.
const QString damagedOther = QStringLiteral("ZZZOTHER ACTUSERS x [ 3");

} // namespace

// The dashboard of the monitor program against a real host: restored right after
// sign-on with every window, filter, view, interval, chart and the focus, saved by the
// close query into the user's line while every other line stays, a line damaged part
// way, and the first save that creates the file.
class tst_Dashboard : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void twoListsWithChartsComeBackAfterSignOn();
    void damagedLineRestoresWhatCameBefore();
    void intervalIsReadAsTheDialogTakesIt_data();
    void intervalIsReadAsTheDialogTakesIt();
    void noFileThenTheDialogSavesTheFirstLine();

private:
    std::unique_ptr<ProgramShell> startSignedOn();
    QList<TSysForm *> lists() const;
    void writeFile(const QStringList &lines) const;
    QStringList fileLines() const;
    QStringList jobTypesListed() const;

    std::unique_ptr<HostFixture> m_host;
    QTemporaryDir m_layouts;
    std::unique_ptr<ProgramShell> m_shell;
    // Text of every message box shown, in order.
    QStringList m_boxes;
    // How many times the welcome wizard was shown.
    int m_welcomes = 0;
    // Answers the save dialog that closing may open; init resets it to a rejection.
    std::function<int(TSaveDashboard *)> m_saveDialog;
};

void tst_Dashboard::initTestCase()
{
    // Closing a shell's windows must not quit the application, because later tests start new
    // shells.
    qApp->setQuitOnLastWindowClosed(false);
    MonitorShell::setUpApplication();
    m_host = std::make_unique<HostFixture>();
    QVERIFY2(m_host->error().isEmpty(), qPrintable(m_host->error()));
    m_host->configureSystem(systemName);
    // The layouts beside the dashboard file, in a folder of the test's own.
    for (const QString &name : QDir(QStringLiteral(LAYOUTDIR)).entryList(QDir::Files))
        QVERIFY(QFile::copy(QStringLiteral(LAYOUTDIR "/") + name, m_layouts.filePath(name)));
    // DLOPATH and InstallDir both point at the copied layouts, so the program reads and writes the
    // dashboard file in the temporary folder.
    Registry family;
    QVERIFY(family.openKey(FamilyKey::path(), true));
    QVERIFY(family.writeString(QStringLiteral("DLOPATH"), m_layouts.path())); // no trailing separator
    QVERIFY(family.writeString(QStringLiteral("InstallDir"), m_layouts.path()));
}

void tst_Dashboard::init()
{
    m_boxes.clear();
    m_welcomes = 0;
    m_saveDialog = [](TSaveDashboard *dialog) {
        dialog->reject();
        return int(QDialog::Rejected);
    };
    // Every box is recorded and answered Ok, so a test can compare m_boxes with the messages it
    // expects.
    Dialogs::setResponder([this](const Dialogs::Box &box) {
        m_boxes << box.text;
        return Dialogs::Ok;
    });
    // Sign-on is answered first. The welcome wizard is counted and rejected, the save dialog is
    // passed to whatever m_saveDialog the test set, and any other dialog is rejected.
    Dialogs::setModalHook([this](QDialog *dialog) -> int {
        if (const auto answer = ShellHost::signOn(dialog, HostFixture::user(), HostFixture::password()))
            return *answer;
        if (qobject_cast<TMainUasWizForm *>(dialog)) {
            ++m_welcomes;
            return int(QDialog::Rejected);
        }
        if (auto *save = qobject_cast<TSaveDashboard *>(dialog))
            return m_saveDialog(save);
        return int(QDialog::Rejected);
    });
    // Removes the file and the stored save choices, so earlier tests leave nothing behind.
    QFile::remove(DashboardFile::pathIn(m_layouts.path()));
    Registry family;
    QVERIFY(family.openKey(FamilyKey::path(), true));
    family.deleteValue(QStringLiteral("SaveDashboard"));
    family.deleteValue(QStringLiteral("ShowDashboardDialog"));
}

void tst_Dashboard::cleanup()
{
    // The shell goes first, while the responder and the hook are still installed.
    m_shell.reset();
    Dialogs::setResponder({});
    Dialogs::setModalHook({});
}

std::unique_ptr<ProgramShell> tst_Dashboard::startSignedOn()
{
    // Each shell gets a new MonitorState.
    auto shell = std::make_unique<ProgramShell>(MonitorProgram::describe(std::make_shared<MonitorState>()));
    // Calls the shell's timer slot directly. The tests expect sign-on and the dashboard restore to
    // be done when this returns.
    shell->MainTimerTimer();
    return shell;
}

QList<TSysForm *> tst_Dashboard::lists() const
{
    QList<TSysForm *> found;
    // Creation order, so index 0 is the list the restore opened first. Charts and other windows
    // are skipped.
    for (QMdiSubWindow *child : m_shell->MdiArea->subWindowList(QMdiArea::CreationOrder)) {
        if (auto *list = qobject_cast<TSysForm *>(child->widget()))
            found << list;
    }
    return found;
}

void tst_Dashboard::writeFile(const QStringList &lines) const
{
    QFile file(DashboardFile::pathIn(m_layouts.path()));
    QVERIFY(file.open(QIODevice::WriteOnly));
    // Every line, the last included, ends in a newline.
    file.write((lines.join(u'\n') + u'\n').toLatin1());
}

QStringList tst_Dashboard::fileLines() const
{
    // Read through DashboardFile, so the comparisons see the lines as it keeps them. The result of
    // load is not checked.
    DashboardFile file(DashboardFile::pathIn(m_layouts.path()));
    file.load();
    return file.lines();
}

// The job filters of the active users lists the host was asked for, in order.
QStringList tst_Dashboard::jobTypesListed() const
{
    QStringList types;
    for (const ReceivedCall &call : m_host->host().calls()) {
        // Only YKACTODBC calls carry a job filter. Tests clear the log before starting the shell.
        if (call.program == QLatin1String("YKACTODBC"))
            types << call.parameters.value(QStringLiteral("JOBTYPE"));
    }
    return types;
}

void tst_Dashboard::twoListsWithChartsComeBackAfterSignOn()
{
    const QString mine = savedLine.arg(HostFixture::user());
    // Written unsorted; the save is expected to write them back in sorted order.
    writeFile({damagedOther, mine, otherUser});
    m_host->host().clearLog();
    m_shell = startSignedOn();
    // Finding the user's line means no welcome wizard, and the damaged other line raises no box.
    QCOMPARE(m_welcomes, 0);
    QCOMPARE(m_boxes, QStringList());

    QList<TSysForm *> restored = lists();
    QCOMPARE(restored.size(), 2);
    // Filter index 4 from the line gives job type "R".
    QCOMPARE(restored.at(0)->jobFilterIndex(), 4);
    QCOMPARE(restored.at(0)->JobType, QStringLiteral("R"));
    QCOMPARE(restored.at(0)->dataViewIndex(), 1);
    QCOMPARE(restored.at(0)->ActJobs->DloPath, QStringLiteral("JDEJOBS.DLO"));
    QCOMPARE(restored.at(0)->Timer1->interval(), 30000);
    QCOMPARE(restored.at(1)->jobFilterIndex(), 0);
    QCOMPARE(restored.at(1)->dataViewIndex(), 3);
    QCOMPARE(restored.at(1)->Timer1->interval(), 15000);
    QVERIFY(restored.at(1)->Timer1->isActive());
    // "0 0 300 600" is top 0, left 0, height 300 and width 600, so the rectangle is (0, 0, 600,
    // 300).
    QCOMPARE(restored.at(0)->parentWidget()->geometry(), QRect(0, 0, 600, 300));
    QCOMPARE(restored.at(1)->parentWidget()->geometry(), QRect(20, 310, 580, 280));
    // Only the second ACTUSERS entry says "focused".
    QCOMPARE(m_shell->MdiArea->activeSubWindow(), restored.at(1)->parentWidget());
    // What the host was asked: each list under its filter.
    const QStringList types = jobTypesListed();
    QVERIFY2(types.contains(QStringLiteral("R")) && types.contains(QStringLiteral("A")), qPrintable(types.join(u',')));

    // The charts reopen through the first list, with their kind, at its interval.
    const QList<TSysAct *> charts = restored.at(0)->charts();
    QCOMPARE(charts.size(), 2);
    QCOMPARE(charts.at(0)->objectName(), QStringLiteral("SYSACTchartTEMPSTG"));
    QVERIFY(charts.at(0)->isPie());
    // "0 610 300 400" gives x 610, y 0, width 400 and height 300.
    QCOMPARE(charts.at(0)->parentWidget()->geometry(), QRect(610, 0, 400, 300));
    QCOMPARE(charts.at(1)->windowTitle(), QStringLiteral("CPU Use in MS (Total)"));
    QVERIFY(!charts.at(1)->isPie());
    // The chart runs at the first list's 30000 ms, not at an interval of its own.
    QCOMPARE(charts.at(1)->Timer1->interval(), 30000);
    QVERIFY(!charts.at(1)->points().isEmpty()); // the sessions have used the CPU
    // JDESTATS reopens as the list's statistics window, as a pie from its [pieChart].
    QCOMPARE(restored.at(0)->statistics().size(), 1);
    QVERIFY(restored.at(0)->statistics().first()->isPie());

    // Closing saves the line as it stands now; the other lines stay as they were.
    charts.at(0)->SwitchChart(QStringLiteral("bar"));
    restored.at(0)->setRefreshInterval(20000);
    m_shell->MdiArea->setActiveSubWindow(qobject_cast<QMdiSubWindow *>(charts.at(1)->parentWidget()));
    Registry family;
    QVERIFY(family.openKey(FamilyKey::path(), true));
    // With SaveDashboard set, closing saves the user's line.
    family.writeBool(QStringLiteral("SaveDashboard"), true);
    QVERIFY(m_shell->close());
    // Sorted: AAAOTHER, the user, then ZZZOTHER.
    QStringList expected = {otherUser, QString(), damagedOther};
    const QString lastChart = QStringLiteral("[CPU Use in MS (Total)][barChart] ");
    // "30000" occurs once. "(Total)][pieChart]" matches only TEMPSTG and not the bare [pieChart]
    // of JDESTATS, and focus moves from the second list to the CPU chart.
    expected[1] = QString(mine)
                      .replace(QStringLiteral("30000"), QStringLiteral("20000"))
                      .replace(QStringLiteral("15000 focused"), QStringLiteral("15000 notFocused"))
                      .replace(QStringLiteral("(Total)][pieChart]"), QStringLiteral("(Total)][barChart]"))
                      .replace(lastChart + QStringLiteral("notFocused"), lastChart + QStringLiteral("focused"));
    QCOMPARE(fileLines(), expected);

    // And the next sign-on opens it again.
    m_shell.reset();
    m_shell = startSignedOn();
    restored = lists();
    QCOMPARE(restored.size(), 2);
    QCOMPARE(restored.at(0)->Timer1->interval(), 20000);
    QCOMPARE(restored.at(0)->charts().size(), 2);
    QVERIFY(!restored.at(0)->charts().at(0)->isPie());
    // Focus comes back on the CPU chart saved as focused.
    QCOMPARE(m_shell->MdiArea->activeSubWindow()->widget(), restored.at(0)->charts().at(1));
}

void tst_Dashboard::damagedLineRestoresWhatCameBefore()
{
    // The chart's height is "three", so parsing stops at the chart and the list before it stays.
    writeFile({HostFixture::user() + QStringLiteral(" ACTUSERS 5 5 300 600 2 0 0 focused "
                                                    "SYSACTchartCPUUSE 1 2 three 4 [CPU Use in MS (Total)][pieChart] focused ")});
    m_shell = startSignedOn();
    QCOMPARE(m_welcomes, 0);
    QCOMPARE(lists().size(), 1);
    QCOMPARE(lists().first()->jobFilterIndex(), 2);
    // The damaged chart is dropped, and one box reports it.
    QVERIFY(lists().first()->charts().isEmpty());
    QCOMPARE(m_boxes.size(), 1);
    QVERIFY2(m_boxes.first().contains(QStringLiteral("the height \"three\" is not a whole number")),
             qPrintable(m_boxes.first()));
    // The focused chart was dropped, and the list, also marked focused, holds the focus.
    QCOMPARE(m_shell->MdiArea->activeSubWindow(), lists().first()->parentWidget());
}

void tst_Dashboard::intervalIsReadAsTheDialogTakesIt_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<int>("interval");
    QTest::addColumn<QString>("told"); // how it was taken
    QTest::newRow("whole seconds") << "15000" << 15000 << "";
    QTest::newRow("a millisecond: a second") << "1" << 1000 << "1 ms was taken as 1 s";
    QTest::newRow("part of a second rounds up") << "2500" << 3000 << "2500 ms was taken as 3 s";
    // A negative interval becomes manual refresh: interval 0 and the timer stopped.
    QTest::newRow("negative: by hand") << "-5" << 0 << "-5 ms was taken as manual refresh";
    // Rounding up would give 2147484 s, and 2147484000 ms exceeds the int maximum 2147483647, so
    // it is taken as 2147483 s.
    QTest::newRow("beyond the dialog's range") << "2147483647" << 2147483000 << "2147483647 ms was taken as 2147483 s";
}

// A refresh interval from the file is whole seconds, as the dialog takes it: a few
// milliseconds would keep the list refreshing without end. The user is told once.
void tst_Dashboard::intervalIsReadAsTheDialogTakesIt()
{
    QFETCH(QString, stored);
    QFETCH(int, interval);
    QFETCH(QString, told);
    // The interval is the third number after the geometry, following filter 1 and view 0.
    writeFile({HostFixture::user() + QStringLiteral(" ACTUSERS 5 5 300 600 1 0 %1 focused ").arg(stored)});
    m_shell = startSignedOn();
    QCOMPARE(lists().size(), 1);
    QCOMPARE(lists().first()->RefreshInterval, interval);
    QCOMPARE(lists().first()->Timer1->interval(), interval);
    QCOMPARE(lists().first()->Timer1->isActive(), interval > 0);
    // Only a changed interval produces the message, once, naming the user.
    QCOMPARE(m_boxes, told.isEmpty() ? QStringList()
                                     : QStringList{"Refresh intervals are whole seconds: in the dashboard of user "
                                                   + HostFixture::user() + ", " + told + "."});
}

void tst_Dashboard::noFileThenTheDialogSavesTheFirstLine()
{
    m_shell = startSignedOn();
    // With no file, the welcome wizard is shown once.
    QCOMPARE(m_welcomes, 1);
    QCOMPARE(m_boxes, QStringList());
    // Opens the first list, which the menu's view does here because no restore is running.
    QVERIFY(m_shell->ActivateView(QStringLiteral("ACTUSERS")));
    // Outside a restore the menu's view brings the open list forward.
    m_shell->ActivateView(QStringLiteral("ACTUSERS"));
    QCOMPARE(lists().size(), 1);
    m_saveDialog = [](TSaveDashboard *dialog) {
        dialog->CheckBox2->click(); // don't show again
        // The dialog's own result after the click is handed back as the modal answer.
        dialog->BitBtn1->click();
        return dialog->result();
    };
    QVERIFY(m_shell->close());
    const QStringList lines = fileLines();
    QCOMPARE(lines.size(), 1);
    QVERIFY2(lines.first().startsWith(HostFixture::user() + QStringLiteral(" ACTUSERS ")), qPrintable(lines.first()));
    // A new list saves filter 1, view 0 and interval 0.
    QVERIFY(lines.first().endsWith(QStringLiteral(" 1 0 0 focused ")));
    Registry family;
    QVERIFY(family.openKeyReadOnly(FamilyKey::path()));
    // readBool defaults to true, so reading false shows the dialog stored both values.
    QVERIFY(!family.readBool(QStringLiteral("SaveDashboard"), true));
    QVERIFY(!family.readBool(QStringLiteral("ShowDashboardDialog"), true));

    // The next exit neither asks nor saves.
    m_shell.reset();
    int asked = 0;
    // Counts any call, so asked stays 0 only if the dialog never opens.
    m_saveDialog = [&asked](TSaveDashboard *) { return ++asked, int(QDialog::Rejected); };
    m_shell = startSignedOn();
    QCOMPARE(m_welcomes, 1); // the line was found: no second welcome
    // With its only list closed, a save would drop the user's line, so unchanged lines show
    // nothing was written.
    lists().first()->parentWidget()->close();
    QVERIFY(m_shell->close());
    QCOMPARE(asked, 0);
    QCOMPARE(fileLines(), lines);
}

QTEST_MAIN(tst_Dashboard)
#include "tst_Dashboard.moc"
