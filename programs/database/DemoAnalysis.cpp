// database-demo-analysis: the database program signed on without a person at the
// keyboard (as database-demo-signon does), which opens the analysis over the demo
// host's collected workload, adds the two costliest statements as a filter, runs the
// navigation "Statements by user" over them, and saves a picture of the main window
// with the reports-and-filters window to the file named on the command line.
//
//   database-demo-analysis SCREENSHOT.png

#include "clientshell/database/TMainForm.h"
#include "clientshell/widgets/TBsDataGrid.h"
#include "hostaccess/TBsResults.h"
#include "hostaccess/forms/TConfirmForm.h"
#include "programs/database/DemoSession.h"
#include "usage/analysis/TRptDetailForm.h"
#include "usage/analysis/TRptSelForm.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPainter>

namespace {

// The navigation window once its first navigation has rows.
TRptSelForm *openAnalysis(TMainForm &main)
{
    main.ActivateView(QStringLiteral("ANZMGR"));
    const QDeadlineTimer deadline(30000);
    while (!deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        auto *navigation = qobject_cast<TRptSelForm *>(main.ResultPaine.data());
        if (navigation && navigation->ResultSet->ResultSet()->rowCount() > 0)
            return navigation;
    }
    return nullptr;
}

bool photograph(TMainForm &main, const QString &path)
{
    TRptSelForm *navigation = openAnalysis(main);
    auto *detail = qobject_cast<TRptDetailForm *>(main.MgrPaine.data());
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
    for (QMdiSubWindow *child : main.MdiArea->subWindowList()) {
        if (child->widget() == navigation)
            child->showMaximized();
    }
    QCoreApplication::processEvents();
    QPixmap picture = main.grab();
    QPainter painter(&picture);
    const QPixmap tool = detail->grab();
    painter.drawPixmap(picture.width() - tool.width() - 24, picture.height() - tool.height() - 48, tool);
    painter.end();
    return picture.save(path, "PNG");
}

} // namespace

int main(int argc, char *argv[])
{
    return DemoSession::run(argc, argv, "database-demo-analysis", "no analysis to photograph", [](QDialog *dialog) {
        // Goes on past the "no filters" question and starts a new analysis session.
        return qobject_cast<TConfirmForm *>(dialog) ? QDialog::Accepted : QDialog::Rejected;
    }, photograph);
}
