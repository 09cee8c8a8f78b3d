#include "explain/display/PlanLayout.h"

#include "explain/model/TJoin.h"

#include <algorithm>

int PlanLayout::SubPlanLevels(const TPlanStep *chain)
{
    const auto known = m_levels.constFind(chain);
    if (known != m_levels.constEnd())
        return *known;
    int levels = 0;
    for (const TPlanStep *step = chain; step; step = step->Step.get()) {
        if (const auto *aux = dynamic_cast<const TJoin *>(step->AuxPlan.get()))
            levels += int(aux->JoinSteps.size()) + (step->Step ? 1 : 0);
        if (const auto *join = dynamic_cast<const TJoin *>(step)) {
            for (const StepPtr &joined : join->JoinSteps)
                levels += SubPlanLevels(joined.get());
        }
    }
    const int result = std::max(levels, 1);
    m_levels.insert(chain, result);
    return result;
}

void PlanLayout::ShowSubPlan(const TPlanStep *chain, int x, int &y)
{
    const int row = y + ((SubPlanLevels(chain) - 1) * Band) / 2;
    for (const TPlanStep *step = chain; step; step = step->Step.get()) {
        bool ends = false;
        add({PlanPicture::Kind::Step, x, row, step});
        if (const auto *join = dynamic_cast<const TJoin *>(step)) {
            x += Picture;
            const int count = int(join->JoinSteps.size());
            for (int i = 1; i <= count; ++i) {
                const TPlanStep *joined = join->JoinSteps.at(size_t(i - 1)).get();
                const int joinRow = y + ((SubPlanLevels(joined) - 1) * Band) / 2;
                DrawJoinArrow(i, count, x, row, joinRow);
                ShowSubPlan(joined, x + Picture, y);
                y += Band;
            }
            y -= Band;
            x += Picture;
            ends = true;
        } else if (step->AuxPlan) {
            add({PlanPicture::Kind::Plus, x + 40, row});
            x += Band;
            ShowSubPlan(step->AuxPlan.get(), x, y);
            if (step->Step) {
                y += Band;
                const int joinRow = y + ((SubPlanLevels(step->Step.get()) - 1) * Band) / 2;
                DrawJoinArrow(8, 8, x, row, joinRow);
                x += Picture;
                ShowSubPlan(step->Step.get(), x, y);
            }
            ends = true;
        } else {
            x += Picture;
            if (step->Step) {
                add({PlanPicture::Kind::Arrow, x, row});
                x += Picture;
            }
        }
        ActualWidth = std::max(ActualWidth, x + 10);
        ActualHeight = std::max(ActualHeight, y + Picture);
        if (ends)
            return;
    }
}

void PlanLayout::DrawJoinArrow(int index, int count, int x, int row, int joinRow)
{
    if (joinRow == row) {
        add({PlanPicture::Kind::Arrow, x, row});
        return;
    }
    add({PlanPicture::Kind::JoinArrow, x, row, nullptr, index, count, joinRow});
}
