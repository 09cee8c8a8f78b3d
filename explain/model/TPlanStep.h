#pragma once

#include "explain/memory/PlanText.h"

#include <QRect>
#include <QString>
#include <Qt>

#include <memory>
#include <typeinfo>
#include <vector>

class TPlanStep;
using StepPtr = std::unique_ptr<TPlanStep>;

// One step of a plan. Its class is its kind: the constructor of each kind fixes the
// name, description, picture and hint size. A step owns what hangs below it: the
// chain that feeds it (Step), its auxiliary bitmap step (AuxPlan) and, for joins, the
// joined chains; freeing a step frees all of them.
// Names: PascalCase ones are the system's own and kept as it names them; camelCase
// functions and m_ members are ours.
class TPlanStep
{
protected:
    struct Kind;

private:
    // What the kind fixes, shared by every step of the kind: a step keeps only its own.
    const Kind *m_kind;

public:
    TPlanStep();
    virtual ~TPlanStep();
    TPlanStep(const TPlanStep &) = delete;
    TPlanStep &operator=(const TPlanStep &) = delete;

    // Steps made while a build runs come from its arena (see StepArena).
    static void *operator new(std::size_t size);
    // Sized: a step's class gives its size, which its room does not keep.
    static void operator delete(void *step, std::size_t size) noexcept;

    // The exact class name of the kind ("TTableScan"); the plan searches by it.
    const char *className() const { return m_kind->className; }

    // The show-time switch shared by every explain window: a step made while it is on
    // gets the taller hint of its kind.
    static bool showTime();
    static void setShowTime(bool on);

    // The links first, beside the kind: the searches and the freeing read them of every
    // step they pass, and find them in the step's first bytes.
    StepPtr Step;
    StepPtr AuxPlan;
    PlanText Source;
    PlanText Minutes;
    PlanText Seconds;
    Qt::GlobalColor Color = Qt::black;

    // The kind's name, picture and description.
    const PlanText &Operation() const;
    const PlanText &Desc() const;
    int Icon() const;
    // Left and top 0, right the hint's width, bottom its height.
    QRect HintSize() const;

protected:
    struct Kind
    {
        const char *className;
        PlanText operation; // literals: the texts are shared, never copied
        int icon;
        int width;
        int height;
        int tallHeight; // the height while the show-time switch is on
        PlanText desc;
    };
    // kind outlives every step: each kind keeps its own in a static.
    void setKind(const Kind &kind);

    // Moves every step this one owns into pending, so that freeing a long chain takes
    // no deep recursion.
    virtual void releaseOwned(std::vector<StepPtr> &pending);
    static void freeAll(std::vector<StepPtr> &pending);

private:
    static const Kind &plainKind();

    bool m_tall = false; // made while the show-time switch was on
};

// What every parallel kind adds to its serial kind: the number of tasks, the
// optimizer's task count and the reason for going parallel. A second base of those
// kinds, so that a kind test can find it whatever the step's serial kind.
// The name is ours, not one the host's product names: written in the style of the step kinds.
struct TParallelTasks
{
    PlanText Tasks;
    PlanText OptTask;
    PlanText Reason;
};

// The facts every table or index access carries that a replacement of the step by
// another kind keeps: the file in the query, the figures and the time.
template<class Access>
void copyAccessFacts(Access &to, const Access &from)
{
    to.NamedFile = from.NamedFile;
    to.NamedLib = from.NamedLib;
    to.NamedMbr = from.NamedMbr;
    to.NumberRecords = from.NumberRecords;
    to.RecordsSelected = from.RecordsSelected;
    to.PercentRows = from.PercentRows;
    to.Minutes = from.Minutes;
    to.Seconds = from.Seconds;
}

// Kind tests: isA succeeds for descendants, isExactly only for the class itself.
template<class T>
T *stepAs(TPlanStep *step)
{
    return dynamic_cast<T *>(step);
}

template<class T>
bool isA(const TPlanStep *step)
{
    return dynamic_cast<const T *>(step) != nullptr;
}

template<class T>
bool isExactly(const TPlanStep *step)
{
    return step && typeid(*step) == typeid(T);
}
