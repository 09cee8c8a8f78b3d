#pragma once

#include <QStringList>

// A database profile whose collected statements run against the sample library, as
// usage tracking would have recorded them: four statements with several runs each,
// from two jobs and two programs. Not made by `hostsim init` (a new host has no
// profiles); tests and demonstrations add it to the product's data library.
namespace SampleProfile {

inline constexpr int dbid = 900001;
inline constexpr const char *name = "SAMPLE ORDERS";

// The statements that add it, each run alone in the data library.
QStringList statements();

} // namespace SampleProfile
