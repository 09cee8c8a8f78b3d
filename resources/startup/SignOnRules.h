#pragma once

#include <QString>

// The resources program's own rule for letting a sign-on stand, beside those every
// program shares: a server below "DBA2.5.000" is refused.
namespace SignOnRules {

QString minimumServerLevel(); // "DBA2.5.000"

// The refusal of a server below the minimum level; empty for a level that will do.
QString serverRefusal(const QString &serverLevel);

} // namespace SignOnRules
