#pragma once

#include "clientshell/IdxListRow.h"

#include <QHash>
#include <QString>
#include <QStringList>

// One grid row of the index manager: column name -> value.
using ManagerRow = QHash<QString, QString>;

// The statements, rows and texts of the index manager.
namespace ManagerTexts {

// "Creating this index will save about 1 minute and 3 temporary index builds."
QString savingsText(const QString &advTime, const QString &advBTime, const QString &advCount);
// Whether a build of this status can be dropped.
bool dropIndexEnabled(const QString &status);

// The create-index dialog's row for an advice row and for a build row.
IdxListRow adviceRow(const ManagerRow &row);
IdxListRow buildRow(const ManagerRow &row);

// DROP INDEX LIB/NAME; empty when a name is no host name.
QString dropIndex(const QString &library, const QString &name);
// Marks one index of a build Dropped, by its build id, name and library.
QString markDropped(const QString &buildId, const QString &name, const QString &library);

QStringList deleteSession(const QString &sessionId);
// A category's schedule entries (through its builds), logs, builds and the category.
QStringList deleteCategory(const QString &categoryId);
// One index of a build, and its log when no other index of the build shares it.
QStringList deleteBuild(const QString &buildId, const QString &name, const QString &library);

// Whole numbers only; false for anything else.
bool isId(const QString &text);

} // namespace ManagerTexts
