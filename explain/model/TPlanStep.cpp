/*
 * Gives every step its kind pointer, its arena allocation and the freeing of its owned chains
 * through an explicit stack rather than recursion.
 */
#include "explain/model/TPlanStep.h"

#include "explain/memory/StepArena.h"

namespace {
bool g_showTime = false;
}

const TPlanStep::Kind &TPlanStep::plainKind()
{
    // Used until a kind's constructor calls setKind: no operation or description text, and picture
    // 0.
    static const Kind kind{"TPlanStep", {}, 0, 300, 80, 80, {}};
    return kind;
}

TPlanStep::TPlanStep()
    : m_kind(&plainKind())
{
}

TPlanStep::~TPlanStep()
{
    std::vector<StepPtr> pending;
    TPlanStep::releaseOwned(pending);
    freeAll(pending);
}

void *TPlanStep::operator new(std::size_t size)
{
    return StepArena::allocate(size);
}

void TPlanStep::operator delete(void *step, std::size_t size) noexcept
{
    StepArena::release(step, size);
}

bool TPlanStep::showTime()
{
    return g_showTime;
}

void TPlanStep::setShowTime(bool on)
{
    g_showTime = on;
}

const PlanText &TPlanStep::Operation() const
{
    return m_kind->operation;
}

const PlanText &TPlanStep::Desc() const
{
    return m_kind->desc;
}

int TPlanStep::Icon() const
{
    return m_kind->icon;
}

QRect TPlanStep::HintSize() const
{
    return QRect(QPoint(0, 0), QPoint(m_kind->width, m_tall ? m_kind->tallHeight : m_kind->height));
}

void TPlanStep::setKind(const Kind &kind)
{
    m_kind = &kind;
    // The switch is read only here, so turning it later leaves the hints of steps already made
    // unchanged.
    m_tall = showTime();
}

void TPlanStep::releaseOwned(std::vector<StepPtr> &pending)
{
    if (Step)
        pending.push_back(std::move(Step));
    if (AuxPlan)
        pending.push_back(std::move(AuxPlan));
}

void TPlanStep::freeAll(std::vector<StepPtr> &pending)
{
    const StepArena::Freeing freeing;
    while (!pending.empty()) {
        StepPtr step = std::move(pending.back());
        pending.pop_back();
        // Moves this step's links into pending, so its destructor at the end of this pass finds
        // nothing to follow: a chain A, B, C is freed one step per pass with no nesting.
        step->releaseOwned(pending);
        // The next step to free is asked for while this one is destroyed.
        if (!pending.empty())
            __builtin_prefetch(pending.back().get(), 1);
    }
}
