// database-demo-analysis: the database program signed on without a person at the
// keyboard (as database-demo-signon does), which opens the analysis over the demo
// host's collected workload, adds the two costliest statements as a filter, runs the
// navigation "Statements by user" over them, and saves a picture of the main window
// with the reports-and-filters window to the file named on the command line.
//
//   database-demo-analysis SCREENSHOT.png

#include "clientshell/systems/TConnectForm.h"
#include "clientshell/TMainForm.h"
#include "clientshell/widgets/TBsDataGrid.h"
#include "hostaccess/TBsResults.h"
#include "hostaccess/forms/TConfirmForm.h"
#include "hostaccess/forms/TLogin.h"
#include "platform/Dialogs.h"
#include "programs/database/DatabaseProgram.h"
#include "usage/analysis/TRptDetailForm.h"
#include "usage/analysis/TRptSelForm.h"

#include <QApplication>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPainter>

#include <cstdio>

namespace {

// Signs on with the demo password, goes on past the "no filters" question and starts
// a new analysis session; every other window is closed unanswered.
int answer(QDialog *dialog, const QString &password)
{
    if (auto *chooser = qobject_cast<TConnectForm *>(dialog)) {
        chooser->SpeedButton1Click();
        return chooser->result();
    }
    if (auto *login = qobject_cast<TLogin *>(dialog)) {
        login->SysPwd->setText(password);
        login->Button1Click();
        return login->result();
    }
    return qobject_cast<TConfirmForm *>(dialog) ? QDialog::Accepted : QDialog::Rejected;
}

// The navigation window once its first navigation has rows.
TRptSelForm *openAnalysis()
{
    MainForm->ActivateView(QStringLiteral("ANZMGR"));
    const QDeadlineTimer deadline(30000);
    while (!deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        auto *navigation = qobject_cast<TRptSelForm *>(MainForm->ResultPaine.data());
        if (navigation && navigation->ResultSet->ResultSet()->rowCount() > 0)
            return navigation;
    }
    return nullptr;
}

bool photograph(const QString &path)
{
    TRptSelForm *navigation = openAnalysis();
    auto *detail = qobject_cast<TRptDetailForm *>(MainForm->MgrPaine.data());
    if (!navigation || !detail)
        return false;
    for (int row = 1; row <= 2; ++row)
        navigation->ResultSet->SetRowState(row, true);
    navigation->FilterButtonClick();
    detail->CatCombo->setCurrentText(QStringLiteral("Jobs and users"));
    const QList<QListWidgetItem *> users = detail->NavList->findItems(QStringLiteral("Statements by user"), Qt::MatchExactly);
    if (users.isEmpty())
        return false;
    detail->Actions->setCurrentWidget(detail->AnalysisPage);
    detail->NavList->setCurrentItem(users.first());
    detail->RunButtonClick();
    detail->Actions->setCurrentWidget(detail->FilterPage);
    for (QMdiSubWindow *child : MainForm->MdiArea->subWindowList()) {
        if (child->widget() == navigation)
            child->showMaximized();
    }
    QCoreApplication::processEvents();
    QPixmap picture = MainForm->grab();
    QPainter painter(&picture);
    const QPixmap tool = detail->grab();
    painter.drawPixmap(picture.width() - tool.width() - 24, picture.height() - tool.height() - 48, tool);
    painter.end();
    return picture.save(path, "PNG");
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const QString password = qEnvironmentVariable("PILVARO_DEMO_PASSWORD");
    if (argc != 2 || password.isEmpty()) {
        std::fputs("usage: PILVARO_DEMO_PASSWORD=... database-demo-analysis SCREENSHOT.png\n", stderr);
        return 2;
    }
    DatabaseProgram::setUpApplication();
    Dialogs::setResponder([](const Dialogs::Box &box) {
        std::fprintf(stderr, "database: %s\n", qPrintable(box.text));
        return Dialogs::Ok;
    });
    Dialogs::setModalHook([password](QDialog *dialog) { return answer(dialog, password); });
    TMainForm mainForm(DatabaseProgram::views());
    if (!mainForm.isUsable())
        return 1;
    mainForm.resize(1280, 800);
    mainForm.MainTimerTimer();
    const QString path = QString::fromLocal8Bit(argv[1]);
    if (!photograph(path)) {
        std::fprintf(stderr, "database-demo-analysis: no analysis to photograph\n");
        return 1;
    }
    std::printf("screenshot saved to %s\n", qPrintable(path));
    return 0;
}
