#include "hostsim/waits/WaitQuota.h"

namespace {

bool passes(const KeptBound &used, qint64 bytes, const KeptBound &bound)
{
    return used.count + 1 > bound.count || used.bytes + bytes > bound.bytes;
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
        *error = {QStringLiteral("CPF9898"),
                  QStringLiteral("User %1 keeps %2 %3 of %4 bytes; a user may keep %5 of %6 bytes. Delete some first.")
                      .arg(owner)
                      .arg(used.count)
                      .arg(m_kind)
                      .arg(used.bytes)
                      .arg(m_perUser.count)
                      .arg(m_perUser.bytes)};
        return false;
    }
    if (passes(m_total, bytes, m_perHost)) {
        *error = {QStringLiteral("CPF9898"),
                  QStringLiteral("The host keeps %1 %2 of %3 bytes, as many as it may (%4 of %5 bytes). Try again "
                                 "once some are deleted.")
                      .arg(m_total.count)
                      .arg(m_kind)
                      .arg(m_total.bytes)
                      .arg(m_perHost.count)
                      .arg(m_perHost.bytes)};
        return false;
    }
    m_used.insert(owner, {used.count + 1, used.bytes + bytes});
    m_total = {m_total.count + 1, m_total.bytes + bytes};
    return true;
}

void WaitQuota::giveBack(const QString &owner, qint64 bytes)
{
    KeptBound &used = m_used[owner];
    used = {used.count - 1, used.bytes - bytes};
    if (used.count <= 0)
        m_used.remove(owner);
    m_total = {m_total.count - 1, m_total.bytes - bytes};
}
