/*
 * Checks the query-attribute keywords of a command and applies them to a job's attributes. apply()
 * works on a copy and runs the readers in a fixed order: time limit, degree, async jobs, options
 * library, APYRMT and LOGSQL. Each reader returns true when its keyword is absent. On a bad value
 * a reader fills `error` and returns false, which stops the chain, and the copy is dropped so the
 * job keeps all its old values. "*SAME" leaves a value untouched.
 */
#include "hostsim/explain/QueryAttributeChange.h"

#include "hostsim/commands/HostCommand.h"
#include "hostsim/storage/HostNames.h"

#include <QRegularExpression>
#include <QSet>

namespace {

const QString same = QStringLiteral("*SAME");

HostMessage notValid(const QString &value, const QString &keyword)
{
    // e.g. value "X" for DEGREE gives "Value 'X' for parameter DEGREE not valid."
    return {QStringLiteral("CPD0084"), QStringLiteral("Value '%1' for parameter %2 not valid.").arg(value, keyword)};
}

bool isNumber(const QString &text)
{
    // One to nine digits only, with no sign or blanks, so toInt and toLongLong cannot overflow.
    static const QRegularExpression digits(QStringLiteral("^\\d{1,9}$"));
    return digits.match(text).hasMatch();
}

// Tasks of DEGREE(*NBRTASKS n): 2 to 9999.
bool isTasks(const QString &text)
{
    // e.g. "1" and "10000" are rejected, "2" and "9999" accepted.
    return isNumber(text) && text.toInt() >= 2 && text.toInt() <= 9999;
}

// A *YES/*NO keyword; false when its value is neither (or *SAME, which keeps `value`).
bool readYesNo(const HostCommand &command, const QString &keyword, bool *value, HostMessage *error)
{
    if (!command.hasKeyword(keyword))
        return true;
    const QString given = command.value(keyword);
    if (given == QLatin1String("*YES") || given == QLatin1String("*NO"))
        *value = given == QLatin1String("*YES");
    else if (given != same) {
        *error = notValid(given, keyword);
        return false;
    }
    return true;
}

// A limit in seconds, or no limit (*NOMAX, and *SYSVAL, which sets none).
bool raises(const QString &limit, const QString &policyLimit)
{
    // A non-numeric limit (*NOMAX or *SYSVAL) counts as raising any policy limit. A number raises
    // it only when larger, e.g. with a policy of "600", "900" raises it while "600" and "300" do
    // not. With no policy limit, nothing raises.
    return !policyLimit.isEmpty() && (!isNumber(limit) || limit.toLongLong() > policyLimit.toLongLong());
}

bool readTimeLimit(const HostCommand &command, bool jobControl, JobAttributes *changed, HostMessage *error)
{
    if (!command.hasKeyword(QStringLiteral("QRYTIMLMT")))
        return true;
    const QString limit = command.value(QStringLiteral("QRYTIMLMT"));
    if (limit != QLatin1String("*NOMAX") && limit != QLatin1String("*SYSVAL") && limit != same && !isNumber(limit)) {
        *error = notValid(limit, QStringLiteral("QRYTIMLMT"));
        return false;
    }
    // Only a requester without job control authority is held to the policy limit the job already
    // carries.
    if (limit != same && !jobControl && raises(limit, changed->policyTimeLimit)) {
        *error = {QStringLiteral("CPF1344"),
                  QStringLiteral("Not authorized to raise the query time limit %1 that a resource policy set.")
                      .arg(changed->policyTimeLimit)};
        return false;
    }
    if (limit != same)
        changed->queryTimeLimit = limit;
    return true;
}

// DEGREE(word) or DEGREE(*NBRTASKS n); the product's form gives n in TASKS(n).
bool readDegree(const HostCommand &command, JobAttributes *changed, HostMessage *error)
{
    if (!command.hasKeyword(QStringLiteral("DEGREE")))
        return true;
    QStringList degree = command.values(QStringLiteral("DEGREE"));
    // The TASKS keyword is appended as the second degree value, e.g. DEGREE(*NBRTASKS) TASKS(4) is
    // read as {"*NBRTASKS", "4"}.
    if (degree.size() == 1 && command.hasKeyword(QStringLiteral("TASKS")))
        degree << command.value(QStringLiteral("TASKS"));
    static const QSet<QString> words = {"*SAME", "*SYSVAL", "*NONE", "*IO", "*OPTIMIZE", "*MAX"};
    const QString first = degree.value(0);
    const bool tasks = first == QLatin1String("*NBRTASKS") && degree.size() == 2 && isTasks(degree.at(1));
    // Valid forms are one word alone, or *NBRTASKS followed by 2 to 9999. "*NBRTASKS" alone, or a
    // word with a count, is rejected, and the values are shown joined by blanks.
    if (!tasks && !(words.contains(first) && degree.size() == 1)) {
        *error = notValid(degree.join(u' '), QStringLiteral("DEGREE"));
        return false;
    }
    if (first != same) {
        changed->degree = first;
        // Any word other than *NBRTASKS resets the task count to 0.
        changed->tasks = tasks ? degree.at(1).toInt() : 0;
    }
    return true;
}

bool readAsync(const HostCommand &command, JobAttributes *changed, HostMessage *error)
{
    if (!command.hasKeyword(QStringLiteral("ASYNCJ")))
        return true;
    const QString async = command.value(QStringLiteral("ASYNCJ"));
    static const QSet<QString> words = {"*ANY", "*NONE", "*DIST", "*LOCAL"};
    if (async != same && !words.contains(async)) {
        *error = notValid(async, QStringLiteral("ASYNCJ"));
        return false;
    }
    if (async != same)
        changed->asyncJobs = async;
    return true;
}

bool readOptionsLibrary(const HostCommand &command, const QStringList &libraries, JobAttributes *changed,
                        HostMessage *error)
{
    if (!command.hasKeyword(QStringLiteral("QRYOPTLIB")))
        return true;
    const QString library = command.value(QStringLiteral("QRYOPTLIB"));
    if (library == same)
        return true;
    // The temporary library is accepted without being among `libraries`. Names are compared
    // exactly as given.
    if (library != HostNames::tempLibrary && !libraries.contains(library)) {
        *error = {QStringLiteral("CPF2110"), QStringLiteral("Library %1 not found.").arg(library)};
        return false;
    }
    changed->optionsLibrary = library;
    return true;
}

} // namespace

bool QueryAttributeChange::apply(const HostCommand &command, const QStringList &libraries, bool jobControl,
                                 JobAttributes *attributes, HostMessage *error)
{
    // Changes go to a copy, so a failure part-way leaves `attributes` as it was.
    JobAttributes changed = *attributes;
    if (!readTimeLimit(command, jobControl, &changed, error) || !readDegree(command, &changed, error)
        || !readAsync(command, &changed, error) || !readOptionsLibrary(command, libraries, &changed, error)
        || !readYesNo(command, QStringLiteral("APYRMT"), &changed.applyRemote, error)
        || !readYesNo(command, QStringLiteral("LOGSQL"), &changed.logSql, error))
        return false;
    *attributes = changed;
    return true;
}
