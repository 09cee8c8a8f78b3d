#pragma once

#include <QString>

#include <optional>

// The host's rules for object and profile names, and the names every host has.
namespace HostNames {

// 1 to 10 characters: A-Z, 0-9, #, @, $, _; not starting with a digit or _.
bool isValidName(const QString &name);
// The SQL identifier of a name these rules allow; nothing for any other text. For names
// that come from a request.
std::optional<QString> sqlIdentifier(const QString &name);

inline const QString programLibrary = QStringLiteral("YKPGM");
inline const QString dataLibrary = QStringLiteral("YKDATA");
inline const QString sampleLibrary = QStringLiteral("SAMPLE");
inline const QString systemLibrary = QStringLiteral("QSYS");
inline const QString generalLibrary = QStringLiteral("QGPL");
inline const QString tempLibrary = QStringLiteral("QTEMP");
// The profile the host's own batch work runs as; it signs on as nobody.
inline const QString batchProfile = QStringLiteral("QPGMR");

} // namespace HostNames
