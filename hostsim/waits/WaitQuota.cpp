/*
 * Counts how many objects of one kind each owner and the host keep, and the bytes charged for
 * them. take checks the owner's bound, then the host's, and charges both only when both have room.
 * giveBack undoes one take when given the same byte figure.
 */
#include "hostsim/waits/WaitQuota.h"

namespace {

bool passes(const KeptBound &used, qint64 bytes, const KeptBound &bound)
{
    // True when one more object, or the extra bytes, would exceed the bound: an owner with a count
    // bound of 2 who keeps 2 fails, as 3 > 2.
    return used.count + 1 > bound.count || used.bytes + bytes > bound.bytes;
}

// `keeper` ("User NAME", "The host") keeps `used`; `who` ("a user", "the host") may keep `bound`.
HostMessage full(const QString &keeper, const QString &kind, const KeptBound &used, const QString &who,
                 const KeptBound &bound)
{
    return {QStringLiteral("CPF9898"), QStringLiteral("%1 keeps %2 %3 of %4 bytes; %5 may keep %6 of %7 bytes. "
                                                      "Delete some first.")
                                           .arg(keeper)
                                           .arg(used.count)
                                           .arg(kind)
                                           .arg(used.bytes)
                                           .arg(who)
                                           .arg(bound.count)
                                           .arg(bound.bytes)};
}

} // namespace

WaitQuota::WaitQuota(const QString &kind, KeptBound perUser, KeptBound perHost)
    : m_kind(kind)
    , m_perUser(perUser)
    , m_perHost(perHost)
{
}

bool WaitQuota::take(const QString &owner, qint64 bytes, HostMessage *error)
{
    const KeptBound used = m_used.value(owner);
    if (passes(used, bytes, m_perUser)) {
        *error = full(QStringLiteral("User %1").arg(owner), m_kind, used, QStringLiteral("a user"), m_perUser);
        return false;
    }
    if (passes(m_total, bytes, m_perHost)) {
        *error = full(QStringLiteral("The host"), m_kind, m_total, QStringLiteral("the host"), m_perHost);
        return false;
    }
    // Owner and host are charged together, only after both checks passed.
    m_used.insert(owner, {used.count + 1, used.bytes + bytes});
    m_total = {m_total.count + 1, m_total.bytes + bytes};
    return true;
}

void WaitQuota::giveBack(const QString &owner, qint64 bytes)
{
    // operator[] adds an entry for an owner not yet counted; the entry is dropped again once its
    // count falls to 0 or below.
    KeptBound &used = m_used[owner];
    used = {used.count - 1, used.bytes - bytes};
    if (used.count <= 0)
        m_used.remove(owner);
    m_total = {m_total.count - 1, m_total.bytes - bytes};
}
