/*
 * Checks the dialog's query attribute changes and turns them into one command text per job.
 * kindFor() picks the command from the job type, and check() vets the changed values. command()
 * then appends one keyword for each changed attribute, and degree() handles the *NBRTASKS case
 * through normalizedTasks(). An unset optional leaves its keyword out.
 */
#include "monitor/activeusers/QueryAttributeChange.h"

#include "monitor/activeusers/AttributeValue.h"

#include <QStringList>

namespace {

const QString nbrTasks = QStringLiteral("*NBRTASKS");
const QString same = QStringLiteral("*SAME");

QString flag(const QString &keyword, bool on, const QString &yes, const QString &no)
{
    return keyword + u'(' + (on ? yes : no) + QStringLiteral(") ");
}

} // namespace

QueryAttributeChange::Kind QueryAttributeChange::kindFor(const QString &jobType)
{
    const QString type = jobType.trimmed();
    // "Server" must match in full, in any case, while "ODBC" may appear anywhere in the type. For
    // example, "ODBC server" gives Chgodbca and "Batch" gives Chgqrya.
    return type.compare(QStringLiteral("Server"), Qt::CaseInsensitive) == 0
                   || type.contains(QStringLiteral("ODBC"), Qt::CaseInsensitive)
               ? Kind::Chgodbca
               : Kind::Chgqrya;
}

std::optional<QueryAttributeChange::Invalid> QueryAttributeChange::check() const
{
    // The time limit is checked only when it changed: it must be one of the three special values
    // or a number from 1 to 2147352578.
    if (timeLimit
        && !AttributeValue::isSpecialOrNumberIn(timeLimit->trimmed(), {"*SAME", "*NOMAX", "*SYSVAL"}, 1, 2147352578)) {
        return Invalid{QStringLiteral("QRYTIMLMT"), QStringLiteral("Query limit is invalid.")};
    }
    // Parallelism and tasks are checked only together, and only when either of them changed.
    if (!degreeChanged)
        return std::nullopt;
    static const QStringList degrees = {"*NONE", "*OPTIMIZE", "*IO", "*MAX", "*SYSVAL", "*SAME", "*NBRTASKS"};
    if (!degrees.contains(parallelism.trimmed()))
        return Invalid{QStringLiteral("DEGREE"), QStringLiteral("Parallel processing setting is invalid.")};
    // Tasks matter only with *NBRTASKS. "*SAME" skips the number check, and 0 or 1 pass here and
    // are raised later by normalizedTasks().
    if (parallelism.trimmed() == nbrTasks && tasks.trimmed() != same
        && !AttributeValue::isNumberIn(tasks.trimmed(), 0, 9999)) {
        return Invalid{QStringLiteral("TASKS"), QStringLiteral("Task setting is invalid.")};
    }
    return std::nullopt;
}

QString QueryAttributeChange::normalizedTasks() const
{
    const QString text = tasks.trimmed();
    // For example, "0" or "1" becomes "2"; "50", "*SAME" and any other text come back trimmed but
    // otherwise as they are.
    if (AttributeValue::isNumberIn(text, 0, LowestTasks - 1))
        return QString::number(LowestTasks);
    return text;
}

QString QueryAttributeChange::command(const QualifiedJob &job, Kind kind, const QString &programLibrary) const
{
    const bool own = kind == Kind::Chgodbca;
    // The product command is qualified with the program library, as in "LIB/CHGODBCA
    // JOB(123456/USER/NAME) "; every keyword part ends with a space.
    QString text = own ? programLibrary.trimmed() + QStringLiteral("/CHGODBCA JOB(") : QStringLiteral("CHGQRYA JOB(");
    text += job.text() + QStringLiteral(") ");
    if (timeLimit)
        text += QStringLiteral("QRYTIMLMT(") + timeLimit->trimmed() + QStringLiteral(") ");
    if (degreeChanged)
        text += degree(own);
    if (asyncJobs)
        text += flag(QStringLiteral("ASYNCJ"), *asyncJobs, QStringLiteral("*ANY"), QStringLiteral("*NONE"));
    if (applyRemote)
        text += flag(QStringLiteral("APYRMT"), *applyRemote, QStringLiteral("*YES"), QStringLiteral("*NO"));
    // LOGSQL is added only for the product command, so a changed switch is dropped for CHGQRYA
    // jobs.
    if (own && logSql)
        text += flag(QStringLiteral("LOGSQL"), *logSql, QStringLiteral("*YES"), QStringLiteral("*NO"));
    return text;
}

// The host's command takes the tasks inside DEGREE, the product's in TASKS; *SAME
// tasks leave the degree as it is.
QString QueryAttributeChange::degree(bool productCommand) const
{
    if (parallelism.trimmed() != nbrTasks)
        return QStringLiteral("DEGREE(") + parallelism.trimmed() + QStringLiteral(") ");
    // With tasks "*SAME" this returns nothing, so DEGREE(*NBRTASKS) itself is not sent either.
    const QString count = normalizedTasks();
    if (count == same)
        return {};
    // For example, with tasks "8" CHGODBCA gets "DEGREE(*NBRTASKS) TASKS(8) " and CHGQRYA gets
    // "DEGREE(*NBRTASKS 8) ".
    return productCommand ? QStringLiteral("DEGREE(*NBRTASKS) TASKS(") + count + QStringLiteral(") ")
                          : QStringLiteral("DEGREE(*NBRTASKS ") + count + QStringLiteral(") ");
}
