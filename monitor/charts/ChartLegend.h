#pragma once

#include <QStringList>

class QChart;

// A chart's legend in a fixed-pitch font, its texts lined up at their first blank.
namespace ChartLegend {

// `texts` name the legend's entries in order; empty: the texts the entries have.
void showAligned(QChart &chart, const QStringList &texts = {});

} // namespace ChartLegend
