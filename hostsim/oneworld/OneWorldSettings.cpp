/*
 * Keeps the host-wide OneWorld settings in table YKOWSET of the data library. read loads the first
 * row into Values. write checks the user's authority, validates only the part being stored and
 * updates only that part's two columns. columnsOf supplies both the SQL fragment and the bound
 * values, so problemOf's validation and the update see the same fields.
 */
#include "hostsim/oneworld/OneWorldSettings.h"

#include "hostsim/authority/HostAuthority.h"
#include "hostsim/server/HostContext.h"
#include "hostsim/sql/SqlMessages.h"
#include "hostsim/sql/SqliteConnection.h"
#include "hostsim/storage/HostNames.h"
#include "hostsim/storage/HostStorage.h"

#include <optional>

QString OneWorldSettings::privilege()
{
    return QStringLiteral("EDITJDEINI");
}

QString OneWorldSettings::schema()
{
    // IF NOT EXISTS lets the schema run on a data library that already has the table; the RTRIM
    // collation makes trailing blanks irrelevant when names are compared.
    return QStringLiteral(
        "CREATE TABLE IF NOT EXISTS YKOWSET (INILIB CHAR(10) COLLATE RTRIM NOT NULL, "
        "INIFILE CHAR(10) COLLATE RTRIM NOT NULL, CORRELATE INTEGER NOT NULL, GETOWGROUP INTEGER NOT NULL, "
        "SECLIB CHAR(10) COLLATE RTRIM NOT NULL, SECFILE CHAR(10) COLLATE RTRIM NOT NULL);");
}

OneWorldSettings::OneWorldSettings(const HostContext &host) : m_host(host) {}

bool OneWorldSettings::read(Values *values, HostMessage *error) const
{
    ResultTable rows;
    SqlError failure;
    if (!SqliteConnection::runOnce(m_host.storage().libraryPath(HostNames::dataLibrary),
                                   QStringLiteral("SELECT INILIB, INIFILE, CORRELATE, GETOWGROUP, SECLIB, SECFILE "
                                                  "FROM YKOWSET"),
                                   {}, &rows, &failure)) {
        *error = SqlMessages::fromSqlite(failure);
        return false;
    }
    *values = {};
    if (rows.rows.isEmpty())
        return true;
    const QVariantList &row = rows.rows.first();
    *values = {row.at(0).toString().trimmed(), row.at(1).toString().trimmed(), row.at(2).toInt(), row.at(3).toInt(),
               row.at(4).toString().trimmed(), row.at(5).toString().trimmed()};
    return true;
}

namespace {

struct Columns
{
    QString sql;
    QVariantList values;
};

Columns columnsOf(OneWorldSettings::Part part, const OneWorldSettings::Values &values)
{
    switch (part) {
    case OneWorldSettings::Part::IniLocation:
        // Each case pairs a SET fragment with its values, in the same order as the placeholders.
        return {QStringLiteral("INILIB = ?, INIFILE = ?"), {values.iniLibrary, values.iniFile}};
    case OneWorldSettings::Part::Correlation:
        return {QStringLiteral("CORRELATE = ?, GETOWGROUP = ?"), {values.correlation, values.showGroup}};
    case OneWorldSettings::Part::SecurityFile:
        return {QStringLiteral("SECLIB = ?, SECFILE = ?"), {values.securityLibrary, values.securityFile}};
    }
    return {};
}

std::optional<HostMessage> problemOf(OneWorldSettings::Part part, const OneWorldSettings::Values &values)
{
    if (part == OneWorldSettings::Part::Correlation) {
        // Correlation must be 0 to 2 and the group option 0 or 1; for example, correlation 3 with
        // group 1 gives CPD0084 naming both values.
        if (values.correlation >= 0 && values.correlation <= 2 && values.showGroup >= 0 && values.showGroup <= 1)
            return std::nullopt;
        return HostMessage{QStringLiteral("CPD0084"), QStringLiteral("Correlation method %1 with group option %2 not valid.")
                                                          .arg(values.correlation)
                                                          .arg(values.showGroup)};
    }
    for (const QVariant &name : columnsOf(part, values).values) {
        // An empty name passes, so a part can be cleared; any other value must be a valid host
        // name.
        if (!name.toString().isEmpty() && !HostNames::isValidName(name.toString()))
            return HostMessage{QStringLiteral("CPD0071"), QStringLiteral("Value %1 is not a valid name.").arg(name.toString())};
    }
    return std::nullopt;
}

} // namespace

bool OneWorldSettings::write(const QString &user, Part part, const Values &values, HostMessage *error) const
{
    // The security officer passes without the privilege; anyone else must hold privilege().
    if (!m_host.authority().isSecurityOfficer(user)
        && !m_host.authority().hasPrivilege(user, privilege(), HostAuthority::Unlisted::Refused)) {
        *error = {QStringLiteral("CPF9801"),
                  QStringLiteral("User %1 is not allowed to change the OneWorld settings of this host.").arg(user)};
        return false;
    }
    if (const auto problem = problemOf(part, values)) {
        *error = *problem;
        return false;
    }
    const Columns columns = columnsOf(part, values);
    ResultTable ignored;
    SqlError failure;
    // The one row is made with the host.
    if (!SqliteConnection::runOnce(m_host.storage().libraryPath(HostNames::dataLibrary),
                                   QStringLiteral("UPDATE YKOWSET SET ") + columns.sql, columns.values, &ignored,
                                   &failure)) {
        *error = SqlMessages::fromSqlite(failure);
        return false;
    }
    return true;
}
