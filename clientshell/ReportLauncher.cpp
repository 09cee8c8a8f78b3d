#include "clientshell/ReportLauncher.h"

#include "clientshell/MdiPlacement.h"
#include "platform/Dialogs.h"

#include <QMdiArea>
#include <QMdiSubWindow>

QString ReportLauncher::errorBoxText()
{
    return QStringLiteral(
        "Rodaziza Virozov was unable to run the report. It is likely that the ODBC "
        "configuration is not correct. See \"Reports and ODBC\" under Help, Contents for the "
        "steps to verify your PC is properly configured.");
}

QString ReportLauncher::run(QMdiArea *area, const TReportChild::Request &request, Errors errors)
{
    auto *child = new TReportChild;
    QMdiSubWindow *window = MdiPlacement::show(area, child);
    const TReportChild::Outcome outcome = child->ActivateReport(request);
    if (outcome == TReportChild::Outcome::Shown) {
        // In front and with the focus: the loading box took both while the report ran,
        // and would hand them back to the window that asked for the report.
        area->setActiveSubWindow(window);
        child->setFocus();
        return QString();
    }
    const QString error = child->lastError();
    // An empty report window helps nobody: it goes in every case.
    window->close();
    if (outcome == TReportChild::Outcome::Stopped)
        return QString();
    if (errors == Errors::ToCaller)
        return error;
    // A report that never reached the data source says why itself; what the data source
    // said stays behind Show Details, for whoever sets it right.
    if (outcome == TReportChild::Outcome::Refused)
        Dialogs::messageDlg(error, Dialogs::Icon::Error, Dialogs::Ok);
    else
        Dialogs::show({QString(), errorBoxText(), Dialogs::Icon::Error, Dialogs::Ok, Dialogs::NoButton, error});
    return QString();
}
