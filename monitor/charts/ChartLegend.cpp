#include "monitor/charts/ChartLegend.h"

#include "monitor/charts/ChartModel.h"

#include <QChart>
#include <QFontDatabase>
#include <QLegend>
#include <QLegendMarker>

namespace ChartLegend {

// Sets the system's fixed-pitch font, so that padding with blanks really lines the texts up. It
// then relabels the markers in order with the aligned texts. Texts beyond the number of markers
// are ignored, and markers beyond the texts keep their labels.
void showAligned(QChart &chart, const QStringList &texts)
{
    QLegend *legend = chart.legend();
    legend->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    const QList<QLegendMarker *> markers = legend->markers();
    QStringList given = texts;
    if (given.isEmpty()) {
        for (const QLegendMarker *marker : markers)
            given << marker->label();
    }
    const QStringList aligned = ChartModel::alignedAtFirstBlank(given);
    for (qsizetype i = 0; i < markers.size() && i < aligned.size(); ++i)
        markers.at(i)->setLabel(aligned.at(i));
}

} // namespace ChartLegend
