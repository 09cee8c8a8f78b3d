/*
 * Builds the texts the advisor sends to the host: ids in hex, the YKADVIX call, and the SQL for
 * file lists, session names, advice and thresholds. Library and session names are quoted with
 * SqlText::quoted, and numbers are formatted in. Pair names go into the call as they stand.
 */
#include "indextools/advisor/AdvisorTexts.h"

#include "hostaccess/ObjectName.h"
#include "hostaccess/SqlText.h"

#include <QRegularExpression>

namespace {

bool nameOrAll(const QString &name)
{
    return name == AdvisorSelection::all || ObjectName::isValid(name);
}

// A whole number as typed, blanks around it allowed; empty when it is none.
QString wholeNumber(const QString &text)
{
    // At most nine digits, so toInt cannot overflow. Blanks and leading zeros are dropped: " 007 "
    // becomes "7" and "-0" becomes "0".
    static const QRegularExpression form(QStringLiteral("^-?\\d{1,9}$"));
    const QString trimmed = text.trimmed();
    return form.match(trimmed).hasMatch() ? QString::number(trimmed.toInt()) : QString();
}

} // namespace

QString AdvisorTexts::hexId(qint64 id)
{
    // Negative ids wrap through quint32: -1 gives FFFFFFFF and 255 gives 000000FF.
    return QStringLiteral("%1").arg(quint32(id), 8, 16, QLatin1Char('0')).toUpper();
}

QString AdvisorTexts::profileHex(bool allData, const QString &dbid)
{
    if (allData)
        return QStringLiteral("FFFFFFFF");
    bool ok = false;
    const qint64 id = dbid.trimmed().toLongLong(&ok);
    // Only a number from 0 up to, but not including, 0xFFFFFFFF passes, so a profile's hex never
    // equals the all-data FFFFFFFF. Any other text gives an empty string.
    return ok && id >= 0 && id < 0xFFFFFFFFLL ? hexId(id) : QString();
}

bool AdvisorTexts::validPair(const AdvisorPair &pair)
{
    return nameOrAll(pair.library) && nameOrAll(pair.file);
}

QString AdvisorTexts::advisorCommand(const AdvisorPair &pair, const QString &profileHex, const QString &sessionHex)
{
    // Library and file go unquoted into the parameters; validPair is the check that limits them to
    // names or *ALL.
    return QStringLiteral("CALL YKADVIX PARM('%1' '%2' '*ALL' '*EITHER' X'%3' X'%4')")
        .arg(pair.library, pair.file, profileHex, sessionHex);
}

QString AdvisorTexts::progressText(int done, int total)
{
    return QStringLiteral("%1 of %2").arg(done).arg(total);
}

QString AdvisorTexts::fileSetText(const AdvisorPair &pair)
{
    return pair.library + u'/' + pair.file;
}

QString AdvisorTexts::fileListSelect(const QString &library)
{
    return QStringLiteral("SELECT DBXFIL FROM QADBXREF WHERE DBXATR IN ('PF','TB') AND DBXLIB = %1")
        .arg(SqlText::quoted(library));
}

QString AdvisorTexts::sessionNameSelect(const QString &name)
{
    return QStringLiteral("SELECT * FROM YKADVIXNAM WHERE ADVNAM = %1").arg(SqlText::quoted(name));
}

QString AdvisorTexts::sessionNameInsert(qint64 sessionId, const QString &name)
{
    return QStringLiteral("INSERT INTO YKADVIXNAM VALUES(%1,%2)").arg(sessionId).arg(SqlText::quoted(name));
}

QString AdvisorTexts::defaultSessionName(bool allData, const QString &profileName, const QString &date)
{
    return (allData ? QStringLiteral("Analysis for all available data") : profileName) + QStringLiteral(" - ") + date;
}

QString AdvisorTexts::sessionAdviceDelete(qint64 sessionId)
{
    return QStringLiteral("DELETE FROM YKADVIX WHERE ADVANID = %1").arg(sessionId);
}

// refusal is written whenever a value fails. The values are inserted as builds, recommendations,
// elapsed, which is not the parameter order.
QStringList AdvisorTexts::thresholdStatements(const QString &elapsedSeconds, const QString &redundantBuilds,
                                              const QString &recommendations, QString *refusal)
{
    const QString elapsed = wholeNumber(elapsedSeconds);
    const QString builds = wholeNumber(redundantBuilds);
    const QString recs = wholeNumber(recommendations);
    if (elapsed.isEmpty() || builds.isEmpty() || recs.isEmpty()) {
        *refusal = QStringLiteral("Each advisor parameter must be a whole number.");
        return {};
    }
    // Empties the table and inserts one row, whose last two columns are always -1.
    return {QStringLiteral("DELETE FROM YKADVIXTHR"),
            QStringLiteral("INSERT INTO YKADVIXTHR VALUES(%1,%2,%3,-1,-1)").arg(builds, recs, elapsed)};
}
