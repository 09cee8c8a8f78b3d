/*
 * Turns YKMONSEC rows into the policy the security editor shows. fromResults copies each result
 * row into a PolicyRow. read feeds each row to a PolicyRowReader, keyed by profile, command,
 * times, day and a signature of its settings. It also collects the ports the rows name and adds a
 * problem for each interface whose exclusions spare more than one port.
 */
#include "security/PolicyRows.h"

#include "clientshell/policies/PolicyRowReader.h"
#include "hostaccess/TBsResults.h"
#include "security/TSecAtr.h"

#include <algorithm>

namespace {

// What makes two interfaces' periods alike: times, day and settings, in any order.
QString signature(const PolicyRow &row)
{
    // The port is left out, so rows that differ only in LOCALPORT count as alike. Proxy users are
    // uppercased, so a difference in case alone does not split periods.
    return QStringList{row.startTime, row.endTime, row.dayOfWeek, row.allowAccess, row.proxyUser.toUpper(), row.audit}
        .join(u'\t');
}

std::shared_ptr<PeriodData> settingsOf(const PolicyRow &row)
{
    auto settings = std::make_shared<TSecAtr>();
    // Any text other than "1" counts as false, for access and audit alike.
    settings->allowAccess = row.allowAccess == QLatin1String("1");
    settings->proxyUser = row.proxyUser.toUpper();
    settings->auditOperations = row.audit == QLatin1String("1");
    return settings;
}

// The editor holds one port per interface, which a save gives all its periods: where
// the exclusions of an interface spare different ports, some would spare another.
QStringList portProblems(const QList<PolicyRow> &rows)
{
    QMap<QString, QStringList> spared; // EXITTYPE -> the ports its exclusions spare
    for (const PolicyRow &row : rows) {
        // Indexing with [] creates an entry for every interface. Allow-only interfaces therefore
        // end up with no ports and are skipped below.
        QStringList &ports = spared[row.exitType];
        // "0" is collected too, so one exclusion for all ports plus one that spares port 23 gives
        // two ports and a problem.
        if (row.allowAccess == QLatin1String("0") && !ports.contains(row.localPort))
            ports << row.localPort;
    }
    QStringList problems;
    for (auto interface = spared.begin(); interface != spared.end(); ++interface) {
        if (interface.value().size() < 2)
            continue;
        // Sorted as numbers, so "23", "443", "0" appear in the message as "0, 23, 443".
        std::sort(interface.value().begin(), interface.value().end(),
                  [](const QString &a, const QString &b) { return a.toInt() < b.toInt(); });
        // rows cannot be empty here, because an interface with ports needs at least one row; the
        // message names the first row's profile.
        problems << QStringLiteral("The excluded periods of %1 for the interface %2 spare different ports (%3). "
                                   "Saving gives every period of the interface the port shown.")
                        .arg(rows.first().profile, interface.key(), interface.value().join(QStringLiteral(", ")));
    }
    return problems;
}

} // namespace

QList<PolicyRow> PolicyRows::fromResults(const TBsResults &results)
{
    const auto value = [&](const char *column, int row) { return PolicyRowReader::value(results, column, row); };
    QList<PolicyRow> rows;
    for (int row = 0; row < results.rowCount(); ++row) {
        // The values are given in PolicyRow's field order.
        rows << PolicyRow{value("PROFILE", row),   value("STARTTIME", row), value("ENDTIME", row),
                          value("EXITTYPE", row),  value("ALWACCESS", row), value("PROXYUSER", row),
                          value("AUDOP", row),     value("DAYOFWEEK", row), value("LOCALPORT", row)};
    }
    return rows;
}

RetrievedPolicy PolicyRows::read(const QList<PolicyRow> &rows)
{
    PolicyRowReader reader;
    QMap<QString, QString> ports;
    for (const PolicyRow &row : rows) {
        // Allow rows with a port count here too. QMap::insert replaces, so the last row of an
        // interface that names a port decides its entry.
        if (row.localPort != QLatin1String("0"))
            ports.insert(row.exitType, row.localPort);
        reader.add({row.profile, row.exitType, row.startTime, row.endTime, row.dayOfWeek, signature(row)},
                   [&row] { return settingsOf(row); });
    }
    RetrievedPolicy policy{reader.result(), ports};
    // Port problems are added after whatever problems the reader found.
    policy.problems << portProblems(rows);
    return policy;
}

QString PolicyRows::differingWarning(const RetrievedPolicy &policy)
{
    return PolicyRowReader::differingWarning(policy);
}
