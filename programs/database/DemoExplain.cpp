// database-demo-explain: the database program signed on without a person at the
// keyboard (as database-demo-signon does), which opens Visual SQL Explain, explains a
// join of the sample orders database, points at the join so that its hint shows, and
// saves a picture of the window with the hint to the file named on the command line.
//
//   database-demo-explain SCREENSHOT.png

#include "clientshell/database/TMainForm.h"
#include "explain/ui/PlanView.h"
#include "explain/ui/TPlanHint.h"
#include "explain/ui/TPlanImage.h"
#include "explain/ui/TSqlExplainForm.h"
#include "explain/model/TJoin.h"
#include "programs/database/DemoSession.h"

#include <QCoreApplication>
#include <QDialog>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPainter>
#include <QTextEdit>
#include <QTimer>

namespace {

const QString statement = QStringLiteral(
    "SELECT C.NAME, O.ORDERNO, L.QTY, I.DESCR\n"
    "  FROM SAMPLE/CUSTOMER C, SAMPLE/ORDERS O, SAMPLE/ORDERLINE L, SAMPLE/ITEM I\n"
    " WHERE O.CUSTNO = C.CUSTNO AND L.ORDERNO = O.ORDERNO AND I.ITEMNO = L.ITEMNO\n"
    "   AND C.CITY = 'LYON'\n"
    " ORDER BY C.NAME");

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

bool photograph(TMainForm &main, const QString &path)
{
    main.ActivateView(QStringLiteral("PEXPLAIN"));
    QMdiSubWindow *child = main.MdiArea->activeSubWindow();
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
    QPixmap picture = main.grab();
    QPainter painter(&picture);
    painter.drawPixmap(main.mapFromGlobal(hint->pos()), hint->grab());
    painter.end();
    return picture.save(path, "PNG");
}

} // namespace

int main(int argc, char *argv[])
{
    return DemoSession::run(argc, argv, "database-demo-explain", "no plan to photograph", [](QDialog *) { return QDialog::Rejected; }, photograph);
}
