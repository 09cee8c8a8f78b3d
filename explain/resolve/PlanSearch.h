#pragma once

#include <QString>
#include <QStringView>

#include <span>

class TPlanStep;

// Searches of a chain used by the resolution passes. Both follow a chain through its
// Step links and go into the chains of a join that does not match; with ToEnd on they
// follow matches downwards and return a match at the end of its chain.
namespace PlanSearch {

// True when Pattern is "*", when both are equal once trimmed, or when Pattern ends with
// "*" and Value begins with the rest of it.
bool patternMatches(QStringView Value, QStringView Pattern);

TPlanStep *FindFile(TPlanStep *Step, const QString &Lib, const QString &File, const QString &Mbr,
                    const QString &SecondLib, const QString &SecondFile, const QString &SecondMbr,
                    bool ToEnd, const TPlanStep *After);

// A step matches when its exact class name is ClassName, letter case ignored.
TPlanStep *FindStep(TPlanStep *Step, const QString &ClassName, bool ToEnd, const TPlanStep *After);

// What FindFile with File and every other pattern "*", and FindStep with ClassName,
// both to the end, give: found in one walk of the chain.
struct Ends
{
    TPlanStep *file = nullptr;
    TPlanStep *kind = nullptr;
};
Ends FindEnds(TPlanStep *Step, const QString &File, const QString &ClassName);

// Asks the memory for the steps of these chains and the texts the searches compare
// first, so that searching the chains next finds them at hand.
void prefetchChains(std::span<TPlanStep *const> chains);

} // namespace PlanSearch
