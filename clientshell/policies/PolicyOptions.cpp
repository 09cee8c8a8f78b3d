/*
 * Reads and writes the single row of YKRVOPT. read fetches every column as text, with the column
 * names in result order. fromRow finds the two columns it needs by name and checks them with
 * wholeNumber. GetSettingsOr differs from GetSettings only on an empty table. storeStatements
 * checks the three texts and builds a DELETE and an INSERT, and StoreSettings runs the two
 * together as one unit of work.
 */
#include "clientshell/policies/PolicyOptions.h"

#include "hostaccess/HostQuery.h"
#include "hostaccess/TBsResults.h"
#include "hostaccess/UnitOfWork.h"

#include <limits>

namespace {

// Used both when the query fails and when the table does not have the expected shape.
const QString badResult = QStringLiteral("Bad result set result from YKRVOPT");

// A whole number of 0 or more; `what` names the field in the message.
std::optional<qint64> wholeNumber(const QString &text, const QString &what, QString *error)
{
    bool ok = false;
    // The text is trimmed first, so " 36 " reads as 36. Texts such as "-1", "1.5" or "3000000000"
    // are refused.
    const qint64 value = text.trimmed().toLongLong(&ok);
    // The upper bound of int lets callers narrow the value to int without loss.
    if (ok && value >= 0 && value <= std::numeric_limits<int>::max())
        return value;
    *error = QStringLiteral("'%1' is not a valid number of %2. Enter a whole number of 0 or more.")
                 .arg(text, what);
    return std::nullopt;
}

// The columns and rows of "SELECT * FROM YKRVOPT"; none when the host refused it.
struct Table
{
    QStringList columns;
    QList<QStringList> rows;
};

std::optional<Table> read(TBsComm *connection, QString *error)
{
    const std::unique_ptr<TBsResults> found = HostQuery::select(connection, QStringLiteral("SELECT * FROM YKRVOPT"));
    const TBsResults &results = *found;
    // On a failed call there is no table at all, which tells this apart from an empty one.
    if (results.callFailed()) {
        *error = badResult;
        return std::nullopt;
    }
    Table table;
    // Column names and values keep the same order, so fromRow can use one index for both.
    for (const auto &column : results.ColList)
        table.columns << column->Name;
    for (int row = 0; row < results.rowCount(); ++row) {
        QStringList values;
        for (const auto &column : results.ColList)
            values << results.value(*column, row);
        table.rows << values;
    }
    return table;
}

} // namespace

std::optional<PolicyOptions::Settings> PolicyOptions::GetSettings(TBsComm *connection, QString *error)
{
    const std::optional<Table> table = read(connection, error);
    return table ? fromRow(table->columns, table->rows, error) : std::nullopt;
}

std::optional<PolicyOptions::Settings> PolicyOptions::GetSettingsOr(TBsComm *connection, const Settings &defaults,
                                                                    QString *error)
{
    const std::optional<Table> table = read(connection, error);
    // Only an empty table falls back to `defaults`; a failed read or an unreadable row still
    // yields no value.
    if (table && table->rows.isEmpty())
        return defaults;
    return table ? fromRow(table->columns, table->rows, error) : std::nullopt;
}

std::optional<PolicyOptions::Settings> PolicyOptions::fromRow(const QStringList &columns,
                                                              const QList<QStringList> &rows, QString *error)
{
    const qsizetype hoursAt = columns.indexOf(QStringLiteral("RVCLNHRS"));
    const qsizetype minutesAt = columns.indexOf(QStringLiteral("RVRESET"));
    // Exactly one row is accepted: none and two are both refused. The row must also hold one value
    // for each column.
    if (rows.size() != 1 || hoursAt < 0 || minutesAt < 0 || rows.first().size() != columns.size()) {
        *error = badResult;
        return std::nullopt;
    }
    const auto hours = wholeNumber(rows.first().at(hoursAt), QStringLiteral("clean-up hours"), error);
    // Minutes are read only when the hours are valid, so `error` names the first field that
    // failed.
    const auto minutes = hours ? wholeNumber(rows.first().at(minutesAt), QStringLiteral("minutes"), error) : std::nullopt;
    if (!hours || !minutes)
        return std::nullopt;
    return Settings{int(*hours), int(*minutes)};
}

QStringList PolicyOptions::storeStatements(const QString &days, const QString &hours, const QString &resetMinutes,
                                           QString *error)
{
    const auto dayCount = wholeNumber(days, QStringLiteral("days"), error);
    const auto hourCount = dayCount ? wholeNumber(hours, QStringLiteral("hours"), error) : std::nullopt;
    // Each check runs only after the one before it passed; a single test of `minutes` therefore
    // covers all three.
    const auto minutes = hourCount ? wholeNumber(resetMinutes, QStringLiteral("minutes"), error) : std::nullopt;
    if (!minutes)
        return {};
    // The sum is computed in 64 bits, so even the largest day count cannot overflow before the
    // check below. For example, 2 days and 5 hours give 53.
    const qint64 cleanupHours = *dayCount * 24 + *hourCount;
    if (cleanupHours > std::numeric_limits<int>::max()) {
        *error = QStringLiteral("%1 days and %2 hours is too long a time to keep tracking information.")
                     .arg(*dayCount)
                     .arg(*hourCount);
        return {};
    }
    // The DELETE comes first, so the table holds only the new row afterwards.
    return {QStringLiteral("DELETE FROM YKRVOPT"),
            QStringLiteral("INSERT INTO YKRVOPT (RVCLNHRS,RVRESET) VALUES( %1, %2)").arg(cleanupHours).arg(*minutes)};
}

bool PolicyOptions::StoreSettings(TBsComm *connection, const QString &days, const QString &hours,
                                  const QString &resetMinutes, QString *error)
{
    const QStringList statements = storeStatements(days, hours, resetMinutes, error);
    if (statements.isEmpty())
        return false;
    const UnitOfWork::Outcome outcome = UnitOfWork::run(connection, statements);
    // On failure, `error` gets the host's message from the unit of work.
    if (!outcome.committed)
        *error = outcome.message;
    return outcome.committed;
}
