#pragma once

#include "usage/analysis/RowFilter.h"

#include <QList>

class FilterModel;

// The filters of the last analysis session, kept under the catalogue's Filters key:
// one subkey per fact column, under it one per value with its CAPTION and the
// value's column-value pairs, so that a restored value is rebuilt from typed pairs
// and never read back as SQL text.
namespace SessionFilters {

bool exist();
bool save(const FilterModel &model);
QList<RowFilter::Filter> restore();

} // namespace SessionFilters
