#pragma once

#include "indextools/advisor/AdvisorSelection.h"

#include <QDate>
#include <QString>
#include <QStringList>

// The statements, commands and labels of the index advisor's dialogs.
namespace AdvisorTexts {

// A 4-byte id as 8 upper-case hex digits (-1 gives FFFFFFFF).
QString hexId(qint64 id);
// The profile parameter: FFFFFFFF for all collected data, else the profile's DBID
// (empty when the DBID is no whole number).
QString profileHex(bool allData, const QString &dbid);
// Whether the pair's names may go into the command (host names or *ALL).
bool validPair(const AdvisorPair &pair);
QString advisorCommand(const AdvisorPair &pair, const QString &profileHex, const QString &sessionHex);
QString progressText(int done, int total);
QString fileSetText(const AdvisorPair &pair);
// The files of a library (checked as a host name first).
QString fileListSelect(const QString &library);

QString sessionNameSelect(const QString &name);
QString sessionNameInsert(qint64 sessionId, const QString &name);
QString defaultSessionName(bool allData, const QString &profileName, const QString &date);
// Removes the advice of a session that was not completed.
QString sessionAdviceDelete(qint64 sessionId);

// The options dialog's DELETE and INSERT of YKADVIXTHR; empty with `refusal` set when
// a value is no whole number.
QStringList thresholdStatements(const QString &elapsedSeconds, const QString &redundantBuilds,
                                const QString &recommendations, QString *refusal);

} // namespace AdvisorTexts
