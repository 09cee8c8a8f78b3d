#pragma once

#include "clientshell/TReportChild.h"

#include <QString>

class QMdiArea;

// Opens report windows in the main window's area: each run gets a new window, which
// is freed again when its report does not show.
class ReportLauncher
{
public:
    // What a launcher does with an error of the report engine.
    enum class Errors {
        ToCaller, // returned, for the caller to handle
        Box,      // shown in the report error box
    };

    static QString errorBoxText();

    // Empty when the report shows or the user has been told why not; else the
    // engine's error (only with Errors::ToCaller).
    static QString run(QMdiArea *area, const TReportChild::Request &request, Errors errors);
};
