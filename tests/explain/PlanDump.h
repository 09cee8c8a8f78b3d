#pragma once

#include <QString>

class TPlanStep;

// A readable text of a built plan for tests and for diagnosing plans: one line per
// step (class, <Source>, the attributes that are set), the chain that feeds a step
// below it at the same indent, joined chains and auxiliary steps indented under
// "join n [join line]" and "aux" headings.
namespace PlanDump {
QString dump(const TPlanStep *root);
} // namespace PlanDump
