#pragma once

#include <QString>

#include <optional>

// The special authorities of a user profile that the simulator knows.
enum class SpecialAuthority {
    AllObject,             // *ALLOBJ: every user object, whoever owns it
    SecurityAdministrator, // *SECADM: with *ALLOBJ, the profile is a security officer
    JobControl,            // *JOBCTL: other users' jobs
};

namespace SpecialAuthorities {

QString name(SpecialAuthority authority);
std::optional<SpecialAuthority> fromName(const QString &name);

} // namespace SpecialAuthorities
