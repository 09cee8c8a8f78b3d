#include "explain/model/TPlanStep.h"

#include "explain/memory/StepArena.h"

namespace {
bool g_showTime = false;
}

TPlanStep::TPlanStep()
{
    HintSize.setCoords(0, 0, 300, 80);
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

void TPlanStep::operator delete(void *step) noexcept
{
    StepArena::release(step);
}

bool TPlanStep::showTime()
{
    return g_showTime;
}

void TPlanStep::setShowTime(bool on)
{
    g_showTime = on;
}

void TPlanStep::setKind(const Kind &kind)
{
    m_className = kind.className;
    Operation = kind.operation;
    Desc = kind.desc;
    Icon = kind.icon;
    HintSize.setCoords(0, 0, kind.width, showTime() ? kind.tallHeight : kind.height);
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
        step->releaseOwned(pending);
        // The next step to free is asked for while this one is destroyed.
        if (!pending.empty())
            __builtin_prefetch(pending.back().get(), 1);
    }
}
