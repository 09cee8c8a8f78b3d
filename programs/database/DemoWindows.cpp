// database-demo-windows: the database program signed on without a person at the
// keyboard (as database-demo-signon does), which opens the autonomic DBA console, the
// index manager and the CPU-by-user report from the main window, each at the size it
// opens at, and saves a picture of the main window with each into the folder named on
// the command line: console-window.png, index-manager.png, report-window.png. The
// index manager's first activation runs the index advisor over all data when the host
// has no analysis session yet.
//
//   database-demo-windows FOLDER

#include "clientshell/TMainForm.h"
#include "indextools/advisor/TIdxMgrForm.h"
#include "indextools/advisor/TIdxSavForm.h"
#include "indextools/advisor/TIdxWizForm.h"
#include "programs/database/DemoSession.h"

#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTreeWidget>

#include <cstdio>

namespace {

bool save(const QString &path)
{
    QCoreApplication::processEvents();
    if (!MainForm->grab().save(path, "PNG"))
        return false;
    std::printf("screenshot saved to %s\n", qPrintable(path));
    return true;
}

void closeWindows()
{
    MainForm->MdiArea->closeAllSubWindows();
    QCoreApplication::processEvents();
}

// The manager on its first analysis session, whose advice the grid lists.
bool openIndexManager()
{
    auto *manager = qobject_cast<TIdxMgrForm *>(MainForm->ActivateView(QStringLiteral("IDXADV")));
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

bool photograph(const QString &folder)
{
    const QDir into(folder);
    MainForm->show();
    if (!MainForm->ActivateView(QStringLiteral("AUTODBA")) || !save(into.filePath(QStringLiteral("console-window.png"))))
        return false;
    closeWindows();
    if (!openIndexManager() || !save(into.filePath(QStringLiteral("index-manager.png"))))
        return false;
    closeWindows();
    MainForm->ActivateReport2(QStringLiteral("Cpubyuser"));
    return MainForm->MdiArea->activeSubWindow() && save(into.filePath(QStringLiteral("report-window.png")));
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
