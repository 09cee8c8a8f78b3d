// database-demo-explain: the database program signed on without a person at the
// keyboard (as database-demo-signon does), which opens Visual SQL Explain, explains a
// join of the sample orders database, points at the join so that its hint shows, and
// saves a picture of the window with the hint to the file named on the command line.
//
//   database-demo-explain SCREENSHOT.png

#include "clientshell/systems/TConnectForm.h"
#include "clientshell/TMainForm.h"
#include "explain/ui/PlanView.h"
#include "explain/ui/TPlanHint.h"
#include "explain/ui/TPlanImage.h"
#include "explain/ui/TSqlExplainForm.h"
#include "explain/TJoin.h"
#include "hostaccess/forms/TLogin.h"
#include "platform/Dialogs.h"
#include "programs/database/DatabaseProgram.h"

#include <QApplication>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPainter>
#include <QTextEdit>
#include <QTimer>

#include <cstdio>

namespace {

const QString statement = QStringLiteral(
    "SELECT C.NAME, O.ORDERNO, L.QTY, I.DESCR\n"
    "  FROM SAMPLE/CUSTOMER C, SAMPLE/ORDERS O, SAMPLE/ORDERLINE L, SAMPLE/ITEM I\n"
    " WHERE O.CUSTNO = C.CUSTNO AND L.ORDERNO = O.ORDERNO AND I.ITEMNO = L.ITEMNO\n"
    "   AND C.CITY = 'LYON'\n"
    " ORDER BY C.NAME");

// Signs on with the demo password; every other window is closed unanswered.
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
    return QDialog::Rejected;
}

// Points the mouse at the first join of the plan; its hint opens.
TPlanHint *pointAtJoin(PlanView *view)
{
    for (TPlanImage *image : view->stepImages()) {
        if (!isA<TJoin>(image->Step))
            continue;
        const QPoint at = view->mapFromScene(image->sceneBoundingRect().center());
        QMouseEvent move(QEvent::MouseMove, at, view->viewport()->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QCoreApplication::sendEvent(view->viewport(), &move);
        return view->hint();
    }
    return nullptr;
}

bool photograph(const QString &path)
{
    MainForm->ActivateView(QStringLiteral("PEXPLAIN"));
    QMdiSubWindow *child = MainForm->MdiArea->activeSubWindow();
    auto *form = child ? qobject_cast<TSqlExplainForm *>(child->widget()) : nullptr;
    if (!form)
        return false;
    child->showMaximized();
    form->findChild<QTextEdit *>(QStringLiteral("SQLText"))->setPlainText(statement);
    form->ToolButton2Click();
    QCoreApplication::processEvents();
    TPlanHint *hint = pointAtJoin(form->planView());
    if (!hint || !hint->isVisible())
        return false;
    QPixmap picture = MainForm->grab();
    QPainter painter(&picture);
    painter.drawPixmap(MainForm->mapFromGlobal(hint->pos()), hint->grab());
    painter.end();
    return picture.save(path, "PNG");
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const QString password = qEnvironmentVariable("PILVARO_DEMO_PASSWORD");
    if (argc != 2 || password.isEmpty()) {
        std::fputs("usage: PILVARO_DEMO_PASSWORD=... database-demo-explain SCREENSHOT.png\n", stderr);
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
        std::fprintf(stderr, "database-demo-explain: no plan to photograph\n");
        return 1;
    }
    std::printf("screenshot saved to %s\n", qPrintable(path));
    return 0;
}
