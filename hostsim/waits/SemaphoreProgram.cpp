/*
 * Dispatches a semaphore program call on OPTION. Two options list waiters or sets from
 * SemaphoreSets as rows. The other two decode a list of big-endian records, then delete or post
 * through SemaphoreSets as the requesting user. Any other option, or a LISTCOUNT the list cannot
 * hold, gets a not-valid message, and a change that succeeds sends nothing back.
 */
#include "hostsim/waits/SemaphoreProgram.h"

#include "hostsim/handlers/CallHelpers.h"
#include "hostsim/server/HostContext.h"
#include "hostsim/server/HostSession.h"
#include "hostsim/server/ProgramCall.h"
#include "hostsim/waits/SemaphoreSets.h"
#include "hostsim/waits/WaitingJobs.h"

#include <QtEndian>

namespace {

enum Option { Waiters = 1, Sets = 2, Delete = 3, Post = 4 };

qint32 integerAt(const QByteArray &bytes, qsizetype offset)
{
    // Reads the four bytes at offset as a big-endian signed integer; the caller must ensure they
    // lie inside bytes.
    return qFromBigEndian<qint32>(bytes.constData() + offset);
}

QString number(qint64 value)
{
    return QString::number(value);
}

} // namespace

SemaphoreProgram::SemaphoreProgram(std::shared_ptr<SemaphoreSets> sets)
    : m_sets(std::move(sets))
{
}

void SemaphoreProgram::run(ProgramCall &call, HostSession &session)
{
    switch (call.number(QStringLiteral("OPTION"))) {
    case Waiters:
        return listWaiters(call, session);
    case Sets:
        return listSets(call);
    case Delete:
        return change(call, session, Delete);
    case Post:
        return change(call, session, Post);
    default:
        // Unknown options end up here, answered with the option's text as not valid.
        CallHelpers::sendMessage(call, WaitingJobs::notValid(call.text(QStringLiteral("OPTION")), QStringLiteral("OPTION")));
    }
}

void SemaphoreProgram::listWaiters(ProgramCall &call, HostSession &session) const
{
    const JobTable &jobs = session.context().jobs();
    QList<QStringList> rows;
    for (const SemaphoreSets::Waiter &waiter : m_sets->waiters()) {
        // Values follow the field order below: the waiter's job columns, then set id, semaphore
        // number, wait value, current value and whole seconds waited.
        rows << WaitingJobs::values(jobs, waiter.job)
                    + QStringList{number(waiter.id), number(waiter.number), number(waiter.value),
                                  number(waiter.semaphoreValue), number(waiter.waitedMs / 1000)};
    }
    // Every numeric column here is a 4-byte Long except WAITSECS, an 8-byte LongLong.
    const auto whole = [](const char *name) { return FieldDescription(QLatin1String(name), Wire::RemoteLong, 4); };
    CallHelpers::sendRows(call,
                          WaitingJobs::fields(QStringLiteral("WAITER"))
                              + QList<FieldDescription>{whole("SSID"), whole("SEMNUM"), whole("SEMWTVALUE"),
                                                        whole("SEMVALUE"),
                                                        FieldDescription(QStringLiteral("WAITSECS"), Wire::RemoteLongLong, 8)},
                          rows);
}

void SemaphoreProgram::listSets(ProgramCall &call) const
{
    QList<QStringList> rows;
    for (const SemaphoreSets::SetStatus &set : m_sets->sets()) {
        QStringList values;
        for (const qint32 value : set.values)
            values << number(value);
        // Values are joined with spaces, so a set of three holding 1, 0 and 5 gives NBRSEM 3 and
        // SEMVALUES "1 0 5".
        rows << QStringList{number(set.id), number(set.values.size()), set.owner, values.join(u' '), number(set.waiters)};
    }
    CallHelpers::sendRows(call,
                          {FieldDescription(QStringLiteral("SSID"), Wire::RemoteLong, 4),
                           FieldDescription(QStringLiteral("NBRSEM"), Wire::RemoteLong, 4),
                           FieldDescription(QStringLiteral("OWNER"), Wire::RemoteChar, 10),
                           FieldDescription(QStringLiteral("SEMVALUES"), Wire::RemoteChar, 64),
                           FieldDescription(QStringLiteral("WAITERS"), Wire::RemoteLong, 4)},
                          rows);
}

void SemaphoreProgram::change(ProgramCall &call, HostSession &session, int option) const
{
    // A delete record holds only the set id; a post record holds set id, semaphore number and wait
    // value, 4 bytes each.
    const int recordLength = option == Delete ? 4 : 12;
    const qint64 count = call.number(QStringLiteral("LISTCOUNT"));
    const QByteArray list = call.bytes(QStringLiteral("LIST"));
    // Divided, not multiplied: a count near 64 bits must not wrap to a length the list holds.
    if (count < 0 || count > list.size() / recordLength) {
        CallHelpers::sendMessage(call, WaitingJobs::notValid(number(count), QStringLiteral("LISTCOUNT")));
        return;
    }
    HostMessage error;
    bool done;
    if (option == Delete) {
        QList<qint32> ids;
        for (qint64 i = 0; i < count; ++i)
            ids << integerAt(list, i * recordLength);
        done = m_sets->remove(ids, session.requestUser(), &error);
    } else {
        QList<SemaphoreSets::Post> posts;
        for (qint64 i = 0; i < count; ++i) {
            const qsizetype at = i * recordLength;
            // Each record's three integers lie at +0, +4 and +8.
            posts.append({integerAt(list, at), integerAt(list, at + 4), integerAt(list, at + 8)});
        }
        done = m_sets->post(posts, session.requestUser(), &error);
    }
    // A failed change answers with the message from SemaphoreSets; a successful one sends no reply
    // from here.
    if (!done)
        CallHelpers::sendMessage(call, error);
}
