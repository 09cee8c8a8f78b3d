#pragma once

#include "usage/analysis/ReportEntry.h"

#include <QList>
#include <QString>

// The analysis catalogue installed with the program: the fact table over the
// usage-tracking repository, its filter columns, the categories and the reports a
// DBA looks at first in a collected workload. Installing again rewrites these
// reports and the fact table's columns and keeps the user's options and layout
// numbers.
namespace InitialCatalogue {

QString factTable();
QList<ReportEntry> reports();
bool install(QString *error);

} // namespace InitialCatalogue
