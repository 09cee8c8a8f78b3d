/*
 * Parses the simulator's mutex and semaphore commands and hands them to the shared HostMutexes and
 * SemaphoreSets. run picks the action by command name. The mutex actions pass MTX straight on,
 * while the semaphore actions validate SSID, then NBRSEM or SEMNUM, then VALUE, and WAIT where it
 * applies, before making any call. Lock and semaphore waits run in a JobWait tied to the command's
 * job.
 */
#include "hostsim/waits/WaitCommands.h"

#include "hostsim/commands/CommandJob.h"
#include "hostsim/commands/HostCommand.h"
#include "hostsim/jobs/Job.h"
#include "hostsim/jobs/JobWait.h"
#include "hostsim/server/HostContext.h"
#include "hostsim/sql/SqlRunner.h"
#include "hostsim/waits/HostMutexes.h"
#include "hostsim/waits/SemaphoreSets.h"
#include "hostsim/waits/WaitingJobs.h"

#include <QRegularExpression>

#include <limits>
#include <optional>

namespace {

// handles accepts only these six names, and run relies on that to treat any other name as WAITSEM.
const QStringList names = {"CRTMTX", "LCKMTX", "UNLCKMTX", "DLTMTX", "CRTSEMSET", "WAITSEM"};

// A whole number from `least` to `most`; `fallback` when the keyword is not given.
std::optional<int> number(const HostCommand &command, const QString &keyword, int least, int most, HostMessage *error,
                          std::optional<int> fallback = std::nullopt)
{
    // At most nine digits, so toInt always fits an int before the range is checked.
    static const QRegularExpression digits(QStringLiteral("^\\d{1,9}$"));
    const QString value = command.value(keyword);
    // An empty value with no fallback falls through and is refused, with the empty value in the
    // message.
    if (value.isEmpty() && fallback)
        return fallback;
    if (digits.match(value).hasMatch() && value.toInt() >= least && value.toInt() <= most)
        return value.toInt();
    *error = WaitingJobs::notValid(value, keyword);
    return std::nullopt;
}

std::optional<int> waitSeconds(const HostCommand &command, CommandJob &job, HostMessage *error)
{
    const QString value = command.value(QStringLiteral("WAIT"));
    // The job's default wait and the host's longest wait go to JobWait::seconds with the WAIT
    // text; an empty result means the value was not taken.
    const auto seconds =
        JobWait::seconds(value, job.sql.job().status().defaultWait, job.host.settings().longestWaitSeconds);
    if (!seconds)
        *error = WaitingJobs::notValid(value, QStringLiteral("WAIT"));
    return seconds;
}

// A wait of the job's thread in `state`, ended by the job's end or its client leaving.
JobWait jobWait(CommandJob &job, const QString &state, int seconds)
{
    // The predicate holds the job's SqlRunner by reference, so the JobWait must not outlive the
    // CommandJob.
    return JobWait(&job.sql.job(), [&sql = job.sql] { return sql.stillWanted(); }, state, seconds);
}

} // namespace

WaitCommands::WaitCommands(std::shared_ptr<HostMutexes> mutexes, std::shared_ptr<SemaphoreSets> semaphores)
    : m_mutexes(std::move(mutexes))
    , m_semaphores(std::move(semaphores))
{
}

bool WaitCommands::handles(const HostCommand &command)
{
    return names.contains(command.name());
}

bool WaitCommands::run(const HostCommand &command, CommandJob &job, HostMessage *error) const
{
    const QString name = command.name();
    // Read for every command, though only the mutex actions use it.
    const QString mutex = command.value(QStringLiteral("MTX"));
    if (name == QLatin1String("CRTMTX"))
        return m_mutexes->create(mutex, job.userId, error);
    if (name == QLatin1String("DLTMTX"))
        return m_mutexes->remove(mutex, job.userId, error);
    if (name == QLatin1String("LCKMTX"))
        return lockMutex(command, job, error);
    if (name == QLatin1String("UNLCKMTX"))
        return m_mutexes->unlock(mutex, job.jobName, error);
    if (name == QLatin1String("CRTSEMSET"))
        return createSemaphores(command, job, error);
    // Only WAITSEM is left once handles has passed the command.
    return waitSemaphore(command, job, error);
}

bool WaitCommands::lockMutex(const HostCommand &command, CommandJob &job, HostMessage *error) const
{
    const auto seconds = waitSeconds(command, job, error);
    if (!seconds)
        return false;
    // MTXW is the state the job shows while it waits.
    JobWait wait = jobWait(job, QStringLiteral("MTXW"), *seconds);
    return m_mutexes->lock(command.value(QStringLiteral("MTX")), job.jobName, wait, error);
}

bool WaitCommands::createSemaphores(const HostCommand &command, CommandJob &job, HostMessage *error) const
{
    constexpr int most = std::numeric_limits<qint32>::max();
    // SSID has no fallback, so it must be given.
    const auto id = number(command, QStringLiteral("SSID"), 0, most, error);
    // Each parameter is read only when the one before it passed, so error holds the first bad
    // value. NBRSEM defaults to 1 and VALUE to 0.
    const auto count = id ? number(command, QStringLiteral("NBRSEM"), 1, 65535, error, 1) : std::nullopt;
    const auto value = count ? number(command, QStringLiteral("VALUE"), 0, most, error, 0) : std::nullopt;
    return value && m_semaphores->create(*id, *count, *value, job.userId, error);
}

bool WaitCommands::waitSemaphore(const HostCommand &command, CommandJob &job, HostMessage *error) const
{
    constexpr int most = std::numeric_limits<qint32>::max();
    const auto id = number(command, QStringLiteral("SSID"), 0, most, error);
    // SEMNUM 0 to 65534 covers the numbers of the largest set; wait checks the number against the
    // set's own size.
    const auto semaphore = id ? number(command, QStringLiteral("SEMNUM"), 0, 65534, error, 0) : std::nullopt;
    // A wait value of at least 1, defaulting to 1.
    const auto value = semaphore ? number(command, QStringLiteral("VALUE"), 1, most, error, 1) : std::nullopt;
    const auto seconds = value ? waitSeconds(command, job, error) : std::nullopt;
    // A failed parameter leaves seconds empty as well, so this one test covers all four.
    if (!seconds)
        return false;
    JobWait wait = jobWait(job, QStringLiteral("SEMW"), *seconds);
    return m_semaphores->wait(*id, *semaphore, *value, job.userId, job.jobName, wait, error);
}
