/*
 * Lets a job wait for what another job gives up. The constructor fixes an absolute deadline.
 * wait() then checks end, hold, readiness, the deadline and stillWanted in that order, and marks
 * the job blocked only once it first has to sleep; the destructor clears that mark. seconds()
 * turns a WAIT value into a bounded count.
 */
#include "hostsim/jobs/JobWait.h"

#include "hostsim/jobs/Job.h"

#include <QRegularExpression>

namespace {

// How soon a waiting job sees its hold, release or end.
constexpr std::chrono::milliseconds Slice(50);

} // namespace

JobWait::JobWait(Job *job, std::function<bool()> stillWanted, const QString &state, int seconds)
    : m_job(job)
    , m_stillWanted(std::move(stillWanted))
    , m_state(state)
    , m_deadline(std::chrono::steady_clock::now() + std::chrono::seconds(qMax(0, seconds)))
{
}

JobWait::~JobWait()
{
    if (m_blocked)
        m_job->setBlockedIn(QString());
}

JobWait::Outcome JobWait::wait(std::unique_lock<std::mutex> &lock, std::condition_variable &changed,
                               const std::function<bool()> &ready)
{
    for (;;) {
        if (m_job && m_job->isEnded())
            return Outcome::Ended;
        const bool held = m_job && m_job->status().held;
        if (!held && ready())
            return Outcome::Ready;
        const auto now = std::chrono::steady_clock::now();
        if (now >= m_deadline)
            return Outcome::TimedOut;
        if (m_stillWanted && !m_stillWanted())
            return Outcome::Ended;
        if (m_job && !m_blocked) {
            m_blocked = true;
            m_job->setBlockedIn(m_state);
        }
        // Sleeps at most one slice and never past the deadline: with 20 ms left it sleeps 20 ms.
        changed.wait_for(lock, std::min<std::chrono::steady_clock::duration>(Slice, m_deadline - now));
    }
}

std::optional<int> JobWait::seconds(const QString &value, int jobDefault, int longest)
{
    static const QRegularExpression digits(QStringLiteral("^\\d{1,9}$"));
    if (value.isEmpty() || value == QLatin1String("*CLS"))
        return jobDefault < 0 ? longest : qMin(jobDefault, longest);
    if (value == QLatin1String("*NOMAX"))
        return longest;
    if (!digits.match(value).hasMatch())
        return std::nullopt;
    return qMin(value.toInt(), longest);
}
