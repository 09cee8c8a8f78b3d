#pragma once

#include <QString>

// Registry keys of the database tools, all under HKEY_LOCAL_MACHINE.
namespace FamilyKey {

// The product's family key: install folder, tool settings and the catalogue.
inline QString path()
{
    return QStringLiteral("\\SOFTWARE\\Quillantrex\\Corvellinthra");
}

// A key below the family key, such as "Groups" or "Reports\\UserAccess".
inline QString sub(const QString &name)
{
    return path() + QLatin1Char('\\') + name;
}

// The configured host systems, one subkey per system.
inline QString systems()
{
    return QStringLiteral("\\SOFTWARE\\Quillantrex\\Systems");
}

} // namespace FamilyKey
