#pragma once

#include <QString>

#include <optional>

// The authority a user is given to another user's object (GRTOBJAUT AUT), each
// including the ones before: *USE reads, *CHANGE changes rows, *ALL drops and alters.
enum class ObjectAuthority { Use = 1, Change = 2, All = 3 };

namespace ObjectAuthorities {

QString name(ObjectAuthority authority);
std::optional<ObjectAuthority> fromName(const QString &name);

} // namespace ObjectAuthorities
