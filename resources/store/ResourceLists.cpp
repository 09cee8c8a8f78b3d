/*
 * Turns host results into HostList values. select and programList send a query or a program call
 * and pass the results through listOf, and policyLists runs the four policy selects in order. A
 * null result or a failed call gives no list at all, and in policyLists the first failure discards
 * the lists already read.
 */
#include "resources/store/ResourceLists.h"

#include "hostaccess/HostQuery.h"
#include "hostaccess/TBsColumn.h"
#include "hostaccess/TBsResults.h"
#include "hostaccess/wire/TBsDescriptor.h"
#include "resources/assignment/Assignment.h"

namespace {

std::optional<HostList> listOf(const TBsResults *results)
{
    if (!results || results->callFailed())
        return std::nullopt;
    HostList list;
    for (const auto &column : results->ColList)
        list.columns << column->Name.trimmed();
    for (int row = 0; row < results->rowCount(); ++row) {
        QStringList values;
        for (const auto &column : results->ColList)
            values << results->value(*column, row).trimmed();
        list.rows << values;
    }
    return list;
}

} // namespace

std::optional<HostList> ResourceLists::select(TBsComm *connection, const QString &sql)
{
    return listOf(HostQuery::select(connection, sql).get());
}

std::optional<HostList> ResourceLists::programList(TBsComm *connection, const QString &program,
                                                   const QString &parameter, const QString &value, int length)
{
    // A local copy, since the descriptor is given the address of a modifiable string; it lives
    // until after the call below returns.
    QString text = value;
    TBsDescriptor parameters;
    parameters.DefineParm(parameter, &text, Wire::RemoteChar, length, Wire::UsageIn);
    return listOf(HostQuery::call(connection, program, parameters).get());
}

QString ResourceLists::permissionsSelect()
{
    return QStringLiteral("SELECT * FROM YKTEMPLSEC WHERE TEMPLNAME <> ' ' ");
}

QString ResourceLists::resourcesSelect()
{
    // Keeps only rows with a template name where at least one of the four threshold columns equals
    // THRESHOLD.
    return QStringLiteral("SELECT * FROM YKTMPLRESJ WHERE TEMPLNAME <> ' ' AND (THRESH1 = THRESHOLD OR THRESH2 = "
                          "THRESHOLD OR THRESH3 = THRESHOLD OR THRESH4 = THRESHOLD)");
}

QString ResourceLists::trackingSelect()
{
    return QStringLiteral("SELECT * FROM YKTEMPLAUD WHERE TEMPLNAME <> ' ' ");
}

std::optional<PolicyLists> ResourceLists::policyLists(TBsComm *connection)
{
    PolicyLists lists;
    const std::pair<HostList *, QString> reads[] = {{&lists.permissions, permissionsSelect()},
                                                    {&lists.resources, resourcesSelect()},
                                                    {&lists.tracking, trackingSelect()},
                                                    {&lists.assignments, Assignment::select()}};
    for (const auto &[list, sql] : reads) {
        std::optional<HostList> read = select(connection, sql);
        if (!read)
            return std::nullopt;
        *list = std::move(*read);
    }
    return lists;
}
