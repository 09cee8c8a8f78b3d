// database-demo-windows: the database program signed on without a person at the
// keyboard (as database-demo-signon does), which opens the autonomic DBA console, the
// index manager and the connection history report from the main window, each at the size it
// opens at, and saves a picture of the main window with each into the folder named on
// the command line: console-window.png, index-manager.png, report-window.png. The
// index manager's first activation runs the index advisor over all data when the host
// has no analysis session yet.
//
//   database-demo-windows FOLDER

#include "clientshell/database/TMainForm.h"
#include "indextools/advisor/TIdxMgrForm.h"
#include "indextools/advisor/TIdxSavForm.h"
#include "indextools/advisor/TIdxWizForm.h"
#include "programs/database/DemoSession.h"
#include "programs/demo/Screenshot.h"

#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTreeWidget>


namespace {

void closeWindows(TMainForm &main)
{
    main.MdiArea->closeAllSubWindows();
    QCoreApplication::processEvents();
}

// The manager on its first analysis session, whose advice the grid lists.
bool openIndexManager(TMainForm &main)
{
    auto *manager = qobject_cast<TIdxMgrForm *>(main.ActivateView(QStringLiteral("IDXADV")));
    if (!manager)
        return false;
    manager->FormActivate();
    QTreeWidgetItem *sessions = manager->IdxTree->topLevelItem(0);
    sessions->setExpanded(true);
    if (sessions->childCount() > 0) {
        manager->IdxTree->setCurrentItem(sessions->child(0));
        manager->IdxTreeClick();
    }
    return true;
}

bool photograph(TMainForm &main, const QString &folder)
{
    const QDir into(folder);
    main.show();
    if (!main.ActivateView(QStringLiteral("AUTODBA"))
        || !Screenshot::save(main, into.filePath(QStringLiteral("console-window.png"))))
        return false;
    closeWindows(main);
    if (!openIndexManager(main) || !Screenshot::save(main, into.filePath(QStringLiteral("index-manager.png"))))
        return false;
    closeWindows(main);
    main.ActivateReport2(QStringLiteral("conlogbydate"));
    return main.MdiArea->activeSubWindow()
           && Screenshot::save(main, into.filePath(QStringLiteral("report-window.png")));
}

// The advisor's wizard analyses all data and its session keeps the proposed name; the
// console's getting-started prompt and anything else are declined.
int answer(QDialog *dialog)
{
    if (auto *wizard = qobject_cast<TIdxWizForm *>(dialog)) {
        wizard->AnalyzeClick();
        return wizard->result();
    }
    if (auto *name = qobject_cast<TIdxSavForm *>(dialog)) {
        name->SaveClick();
        return name->result();
    }
    return QDialog::Rejected;
}

} // namespace

int main(int argc, char *argv[])
{
    return DemoSession::run(argc, argv, "database-demo-windows", "a window could not be photographed", answer,
                            photograph);
}
