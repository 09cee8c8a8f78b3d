#pragma once

#include <QHash>

#include <vector>

class TPlanStep;

// One element of the drawn plan: a step's picture, a plain arrow, a plus sign before
// an auxiliary chain, or a bent arrow from a joined chain into its join.
struct PlanPicture
{
    enum class Kind { Step, Arrow, Plus, JoinArrow };
    Kind kind = Kind::Step;
    int x = 0;
    int row = 0;                       // top of the picture (for a bent arrow: of its join)
    const TPlanStep *step = nullptr;   // Step only
    int index = 0;                     // JoinArrow: the chain's number and the join's count
    int count = 0;
    int joinRow = 0;                   // JoinArrow: top of the joined chain's first picture
};

// Where the pictures of a plan go: chains run from the root on the left towards the
// data on the right, pictures 64 pixels apart, each chain centred in its bands of 80
// pixels, joined chains one band below another.
class PlanLayout
{
public:
    static constexpr int Band = 80;
    static constexpr int Picture = 64;

    // The bands a chain needs (at least 1).
    int SubPlanLevels(const TPlanStep *chain);
    // Lays out a chain whose bands start at y, its first picture at x; y ends at the
    // band of the last joined chain.
    void ShowSubPlan(const TPlanStep *chain, int x, int &y);

    const std::vector<PlanPicture> &pictures() const { return m_pictures; }
    int ActualWidth = 0;
    int ActualHeight = 0;

private:
    // A chain being laid out: where its next picture goes, and what its step waits for.
    struct ChainFrame
    {
        enum Phase {
            Walking,       // along the chain
            Joining,       // the step is a join: its chains, one after another
            AuxiliaryNext, // the step's auxiliary chain is laid out: the rest of the chain
            Done,          // the step ends the chain once its chains are laid out
        };
        const TPlanStep *step;
        int x;
        int row;
        Phase phase;
        int next; // Joining: the joined chains laid out so far
    };

    void add(PlanPicture picture) { m_pictures.push_back(picture); }
    void startChain(std::vector<ChainFrame> &frames, const TPlanStep *chain, int x, int y);
    void walkChain(ChainFrame &frame, int &y);
    void joinNext(std::vector<ChainFrame> &frames, size_t top, int &y);
    void restBelowAuxiliary(std::vector<ChainFrame> &frames, size_t top, int &y);
    void endStep(const ChainFrame &frame, int y);
    void DrawJoinArrow(int index, int count, int x, int row, int joinRow);

    std::vector<PlanPicture> m_pictures;
    QHash<const TPlanStep *, int> m_levels;
};
