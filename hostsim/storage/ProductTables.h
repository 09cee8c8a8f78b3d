#pragma once

#include <QString>
#include <QStringList>

// The tables of the product's data library and of the system library, with the
// rows a new host starts with.
namespace ProductTables {

// YKDATA: YKPRIV (privilege catalogue), YKPRIVUSR (privilege rows), YKOBJCAT
// (objects other than files, for the object lists and CHKOBJ), YKCMDLOG (commands
// recorded but not carried out).
QString dataLibrarySchema();
// QSYS: HSSYSVAL (levels reported at sign-on) and HSPTF (applied PTFs).
QString systemLibrarySchema();
// Catalogue rows for the libraries and the product's programs.
QString catalogueRows(const QStringList &programs);

} // namespace ProductTables
