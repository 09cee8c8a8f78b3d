#pragma once

#include <QString>

#include <optional>

class TBsComm;

// The host programs that keep the OneWorld settings, called on the tool's connection
// behind the modal wait. A host message of any call is shown in a plain box.
namespace OneWorldCalls {

// YKOWCFG: correlation method (INPUT 0-2) and whether the OneWorld group is shown.
struct Correlation
{
    qint16 input = 0;
    qint16 getOwGroup = 0;
};
// OPTION "G"; nothing when the call failed.
std::optional<Correlation> getCorrelation(TBsComm *connection);
// OPTION "S"; false when the call failed.
bool setCorrelation(TBsComm *connection, const Correlation &values);

// YKLSTUSR CONFIG "CHECKCONFIGURATION": the OneWorld security location when the host
// already has one ("ALREADYSET"), else empty.
QString checkConfiguration(TBsComm *connection);
// YKLSTUSR CONFIG "CONFIGURATION" with JDELIB and JDETABLE; false when it failed.
bool configure(TBsComm *connection, const QString &library, const QString &table);

// YKJDEINI: the stored JDE.INI location (OPTION "R": true when RETURNCODE is 1) and
// storing one (OPTION "S": true when RETURNCODE is not 0).
struct Location
{
    QString library;
    QString file;
};
bool readLocation(TBsComm *connection, Location *location);
bool storeLocation(TBsComm *connection, const Location &location);

} // namespace OneWorldCalls
