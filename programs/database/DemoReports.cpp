// database-demo-reports: pictures of a report's preview and of the Options dialog for
// the demo, from the real main window, report window and dialog. The report runs over
// the system's report data source (see pilvaro-setup odbc); every box goes to the
// terminal.
//
//   database-demo-reports SYSTEM REPORT.png OPTIONS.png

#include "clientshell/Catalogue.h"
#include "clientshell/systems/HostSystems.h"
#include "clientshell/database/TMainForm.h"
#include "clientshell/TPropForm.h"
#include "platform/Dialogs.h"
#include "platform/Registry.h"
#include "programs/database/DatabaseProgram.h"
#include "programs/demo/Screenshot.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTimer>

#include <cstdio>

namespace {

Dialogs::Button reportBox(const Dialogs::Box &box)
{
    std::fprintf(stderr, "database: %s\n", qPrintable(box.text));
    if (!box.details.isEmpty())
        std::fprintf(stderr, "%s\n", qPrintable(box.details));
    return Dialogs::Ok;
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    if (argc != 4) {
        std::fputs("usage: database-demo-reports SYSTEM REPORT.png OPTIONS.png\n", stderr);
        return 2;
    }
    const QString system = QString::fromLocal8Bit(argv[1]);
    DatabaseProgram::setUpApplication();
    Dialogs::setResponder(reportBox);
    TMainForm main(DatabaseProgram::views());
    if (!main.isUsable())
        return 1;
    main.MainTimer->stop();
    Catalogue::registerIfOlder(main.ThisVersion);
    Registry key;
    key.openKeyReadOnly(HostSystems::key(system));
    main.OdbcDataSource = key.readString(QStringLiteral("Odbc"));
    main.resize(1200, 760);
    main.show();

    main.ActivateReport2(QStringLiteral("conlogbydate"));
    QMdiSubWindow *report = main.MdiArea->activeSubWindow();
    if (!report)
        return 1;
    report->showMaximized();
    bool saved = Screenshot::save(main, QString::fromLocal8Bit(argv[2]));

    TPropForm options(&main, system, &main);
    options.show();
    saved = Screenshot::save(options, QString::fromLocal8Bit(argv[3])) && saved;
    return saved ? 0 : 1;
}
