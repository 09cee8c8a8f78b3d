#pragma once

#include <QString>

// The index advisor's tables in the product's data library: the advice rows of each
// analysis session (YKADVIX), the sessions' names (YKADVIXNAM) and the one-row
// thresholds (YKADVIXTHR).
namespace AdvisorTables {

QString schema();

} // namespace AdvisorTables
