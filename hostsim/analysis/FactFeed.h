#pragma once

#include <QString>

// The analysis fact table YKFACTS fed from the usage-tracking repository: every file
// use the collection records becomes one fact row per profile run it belongs to (a
// statement run that read no file one row with a blank file), and goes again when
// the collection's data is deleted. The script also records a
// sample workload as collected by the profile DEMOWORK, so that a new host has
// facts to analyse.
namespace FactFeed {

// Runs in the data library after the repository and YKFACTS exist.
QString schema();

} // namespace FactFeed
