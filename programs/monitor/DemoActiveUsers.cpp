// monitor-demo-activeusers: the monitor program signed on to the demo host without a
// person at the keyboard: the system chooser connects, the sign-on takes the password
// from PILVARO_DEMO_PASSWORD, the welcome opens "Monitor current user activity", which shows all jobs, and
// a picture of the main window with the active users window listing the host's jobs is
// saved to the file named on the command line. With a second file, a picture of the
// chart of the jobs' CPU use beside the list, after both refreshed on their own a few
// times, is saved there; with a third, the TCP/IP
// view is refreshed until a push service has told the host which PC process holds a
// session, and saved there. Every box goes to the terminal.
//
//   PILVARO_DEMO_PASSWORD=... monitor-demo-activeusers PICTURE [CHART-PICTURE [TCPIP-PICTURE]]

#include "clientshell/ProgramShell.h"
#include "hostaccess/TBsResults.h"
#include "monitor/activeusers/MonitorDataGrid.h"
#include "hostaccess/forms/TShowException.h"
#include "monitor/activeusers/TSysForm.h"
#include "monitor/charts/TSysAct.h"
#include "monitor/common/MonitorState.h"
#include "monitor/shell/MonitorShell.h"
#include "programs/monitor/MonitorProgram.h"
#include "clientshell/policies/TMainUasWizForm.h"
#include "programs/demo/Screenshot.h"
#include "programs/demo/UnattendedSignOn.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>
#include <QThread>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QRadioButton>

#include <algorithm>
#include <cstdio>

namespace {

// What the demo does with the dialogs beyond the sign-on.
int answerOther(QDialog *dialog)
{
    if (auto *welcome = qobject_cast<TMainUasWizForm *>(dialog)) {
        welcome->choice(QStringLiteral("A1"))->setChecked(true);
        welcome->Button2Click();
        return welcome->result();
    }
    if (auto *error = qobject_cast<TShowException *>(dialog))
        std::fprintf(stderr, "monitor: %s\n", qPrintable(error->FirstLevelText->text()));
    return QDialog::Rejected;
}

bool showsPushedProcess(const TSysForm &list)
{
    const int column = list.ActJobs->GetListColumnIndex(QStringLiteral("PCPID"));
    const int rows = list.ActJobs->ResultSet() ? list.ActJobs->ResultSet()->rowCount() : 0;
    for (int row = 0; column >= 0 && row < rows; ++row) {
        const QString pid = list.ActJobs->cellText(row, column).trimmed();
        if (!pid.isEmpty() && pid != QLatin1String("0"))
            return true;
    }
    return false;
}

// The TCP/IP view, refreshed until a pushed PC process shows (ten seconds at most).
bool showPushedProcesses(TSysForm &list)
{
    const auto view = std::find_if(TSysForm::dataViews().cbegin(), TSysForm::dataViews().cend(),
                                   [](const TSysForm::DataView &each) { return each.layout == "TCPIP.DLO"; });
    list.SelectDataView(int(view - TSysForm::dataViews().cbegin()) + 1); // the views count from 1
    for (QDeadlineTimer deadline(10000); !deadline.hasExpired(); QThread::msleep(500)) {
        list.Showactiveusers1Click();
        QApplication::processEvents();
        if (showsPushedProcess(list))
            return true;
    }
    return false;
}

// The chart of the jobs' CPU use beside their list, both refreshing every two seconds
// for a few refreshes.
bool showChart(ProgramShell &mainForm, QMdiSubWindow *users, TSysForm &list)
{
    users->showNormal();
    TSysAct *chart = list.OpenColumnChart(QStringLiteral("CPUUSE"), QStringLiteral("CPU Use in MS (Total)"));
    if (!chart) {
        std::fprintf(stderr, "monitor-demo-activeusers: the chart did not open\n");
        return false;
    }
    const QRect area = mainForm.MdiArea->viewport()->rect();
    users->setGeometry(0, 0, area.width() / 2, area.height());
    chart->parentWidget()->setGeometry(area.width() / 2, 0, area.width() - area.width() / 2, area.height());
    list.setRefreshInterval(2000);
    QEventLoop refreshing;
    QTimer::singleShot(7000, &refreshing, &QEventLoop::quit);
    refreshing.exec();
    list.setRefreshInterval(0);
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const QString password = qEnvironmentVariable("PILVARO_DEMO_PASSWORD");
    if (argc < 2 || argc > 4 || password.isEmpty()) {
        std::fprintf(stderr, "usage: PILVARO_DEMO_PASSWORD=... monitor-demo-activeusers PICTURE [CHART-PICTURE "
                             "[TCPIP-PICTURE]]\n");
        return 2;
    }
    MonitorShell::setUpApplication();
    UnattendedSignOn::install("monitor", password, answerOther);
    ProgramShell mainForm(MonitorProgram::describe(std::make_shared<MonitorState>()));
    if (!mainForm.isUsable())
        return 1;
    mainForm.MainTimerTimer();
    mainForm.showNormal();
    mainForm.resize(1280, 800);
    QMdiSubWindow *users = mainForm.MdiArea->activeSubWindow();
    if (!users || users->objectName() != QLatin1String("ACTUSERS")) {
        std::fprintf(stderr, "monitor-demo-activeusers: the active users window did not open\n");
        return 1;
    }
    auto *list = qobject_cast<TSysForm *>(users->widget());
    // All jobs: the host's batch and system jobs beside the sessions.
    if (!list)
        return 1;
    list->ToolButton6Click(QStringLiteral("A"));
    users->showMaximized();
    if (!Screenshot::save(mainForm, QString::fromLocal8Bit(argv[1])))
        return 1;
    if (argc < 3)
        return 0;
    if (!showChart(mainForm, users, *list) || !Screenshot::save(mainForm, QString::fromLocal8Bit(argv[2])))
        return 1;
    if (argc < 4)
        return 0;
    users->showMaximized();
    if (!showPushedProcesses(*list))
        std::fprintf(stderr, "monitor-demo-activeusers: no pushed PC process showed in the TCP/IP view\n");
    return Screenshot::save(mainForm, QString::fromLocal8Bit(argv[3])) ? 0 : 1;
}
