#pragma once

#include <QString>

// The texts of a profile's row as the profile list shows them.
namespace ProfileTexts {

// "Not active" for DBSTATUS "0", "Active" for anything else.
QString statusText(const QString &dbStatus);
// The kind of collection for PRFTYPE.
QString typeText(const QString &profileType);
// A DBSTATUS of "1": the profile counts as collecting.
bool isActive(const QString &dbStatus);
// PRFTYPE "I" (imported) and "O" (interactive job start) are not edited or started here.
bool isFixedType(const QString &profileType);

} // namespace ProfileTexts
