#pragma once

#include <algorithm>
#include <cmath>

// Rough costs of the simulated machine, in seconds: what explains estimate and what the
// index advisor weighs, counted alike so that its advice matches the explains.
namespace MachineCosts {

constexpr double ScanSecondsPerRow = 0.00002;
constexpr double ProbeSeconds = 0.0005;
constexpr double FetchSecondsPerRow = 0.0001;
constexpr double BuildSecondsPerRow = 0.00004;
constexpr double SortSecondsPerRow = 0.000002;

inline double sortSeconds(double rows)
{
    return rows * std::log2(std::max(2.0, rows)) * SortSecondsPerRow;
}

} // namespace MachineCosts
