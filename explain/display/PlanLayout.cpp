#include "explain/display/PlanLayout.h"

#include "explain/model/TJoin.h"

#include <algorithm>

namespace {
// The joined chains a chain's count of bands adds up, those of its joins.
template<class Visit>
void forEachJoined(const TPlanStep *chain, const Visit &visit)
{
    for (const TPlanStep *step = chain; step; step = step->Step.get()) {
        if (const auto *join = dynamic_cast<const TJoin *>(step)) {
            for (const StepPtr &joined : join->JoinSteps)
                visit(joined.get());
        }
    }
}
} // namespace

int PlanLayout::SubPlanLevels(const TPlanStep *chain)
{
    // Joined chains are counted before the chains that join them, on a stack of its
    // own: joins nest as deep as the messages make them, far deeper than the thread's
    // stack goes. A chain waits on the stack while chains it joins are still uncounted.
    std::vector<const TPlanStep *> uncounted{chain};
    while (!uncounted.empty()) {
        const TPlanStep *next = uncounted.back();
        if (m_levels.contains(next)) {
            uncounted.pop_back();
            continue;
        }
        bool waits = false;
        forEachJoined(next, [&](const TPlanStep *joined) {
            if (!m_levels.contains(joined)) {
                uncounted.push_back(joined);
                waits = true;
            }
        });
        if (waits)
            continue;
        uncounted.pop_back();
        int levels = 0;
        for (const TPlanStep *step = next; step; step = step->Step.get()) {
            if (const auto *aux = dynamic_cast<const TJoin *>(step->AuxPlan.get()))
                levels += int(aux->JoinSteps.size()) + (step->Step ? 1 : 0);
        }
        forEachJoined(next, [&](const TPlanStep *joined) { levels += m_levels.value(joined); });
        m_levels.insert(next, std::max(levels, 1));
    }
    return m_levels.value(chain);
}

void PlanLayout::ShowSubPlan(const TPlanStep *chain, int x, int &y)
{
    // The chains a chain leads into are laid out before it goes on, each in a frame
    // of a stack of its own: joins nest as deep as the messages make them, far deeper
    // than the thread's stack goes. Every chain moves the one y down its bands.
    std::vector<ChainFrame> frames;
    startChain(frames, chain, x, y);
    while (!frames.empty()) {
        const size_t top = frames.size() - 1;
        switch (frames[top].phase) {
        case ChainFrame::Walking:
            walkChain(frames[top], y);
            if (frames[top].phase == ChainFrame::AuxiliaryNext) {
                const ChainFrame &frame = frames[top];
                startChain(frames, frame.step->AuxPlan.get(), frame.x, y);
            } else if (frames[top].phase == ChainFrame::Done) {
                frames.pop_back();
            }
            break;
        case ChainFrame::Joining:
            joinNext(frames, top, y);
            break;
        case ChainFrame::AuxiliaryNext:
            restBelowAuxiliary(frames, top, y);
            break;
        case ChainFrame::Done:
            endStep(frames[top], y);
            frames.pop_back();
            break;
        }
    }
}

void PlanLayout::startChain(std::vector<ChainFrame> &frames, const TPlanStep *chain, int x, int y)
{
    const int row = y + ((SubPlanLevels(chain) - 1) * Band) / 2;
    frames.push_back({chain, x, row, ChainFrame::Walking, 0});
}

void PlanLayout::walkChain(ChainFrame &frame, int &y)
{
    for (; frame.step; frame.step = frame.step->Step.get()) {
        const TPlanStep *step = frame.step;
        add({PlanPicture::Kind::Step, frame.x, frame.row, step});
        if (dynamic_cast<const TJoin *>(step)) {
            frame.x += Picture;
            frame.phase = ChainFrame::Joining;
            return;
        }
        if (step->AuxPlan) {
            add({PlanPicture::Kind::Plus, frame.x + 40, frame.row});
            frame.x += Band;
            frame.phase = ChainFrame::AuxiliaryNext;
            return;
        }
        frame.x += Picture;
        if (step->Step) {
            add({PlanPicture::Kind::Arrow, frame.x, frame.row});
            frame.x += Picture;
        }
        endStep(frame, y);
    }
    frame.phase = ChainFrame::Done;
}

void PlanLayout::joinNext(std::vector<ChainFrame> &frames, size_t top, int &y)
{
    ChainFrame &frame = frames[top];
    const auto &joined = static_cast<const TJoin *>(frame.step)->JoinSteps;
    if (frame.next > 0)
        y += Band; // below the chain laid out last
    if (frame.next == int(joined.size())) {
        y -= Band;
        frame.x += Picture;
        frame.phase = ChainFrame::Done;
        return;
    }
    const int index = ++frame.next;
    const TPlanStep *chain = joined.at(size_t(index - 1)).get();
    const int joinRow = y + ((SubPlanLevels(chain) - 1) * Band) / 2;
    DrawJoinArrow(index, int(joined.size()), frame.x, frame.row, joinRow);
    startChain(frames, chain, frame.x + Picture, y);
}

void PlanLayout::restBelowAuxiliary(std::vector<ChainFrame> &frames, size_t top, int &y)
{
    ChainFrame &frame = frames[top];
    frame.phase = ChainFrame::Done;
    const TPlanStep *rest = frame.step->Step.get();
    if (!rest)
        return;
    y += Band;
    const int joinRow = y + ((SubPlanLevels(rest) - 1) * Band) / 2;
    DrawJoinArrow(8, 8, frame.x, frame.row, joinRow);
    frame.x += Picture;
    startChain(frames, rest, frame.x, y);
}

void PlanLayout::endStep(const ChainFrame &frame, int y)
{
    ActualWidth = std::max(ActualWidth, frame.x + 10);
    ActualHeight = std::max(ActualHeight, y + Picture);
}

void PlanLayout::DrawJoinArrow(int index, int count, int x, int row, int joinRow)
{
    if (joinRow == row) {
        add({PlanPicture::Kind::Arrow, x, row});
        return;
    }
    add({PlanPicture::Kind::JoinArrow, x, row, nullptr, index, count, joinRow});
}
