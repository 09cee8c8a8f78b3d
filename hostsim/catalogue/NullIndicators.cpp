/*
 * Wraps a row sink so that each described column coming from an indicated catalogue column gains a
 * CHAR(1) companion named NI plus its name, appended after all the selected columns. Each row then
 * gets "0" or "1" for each such column. The positions of the indicated columns are found when
 * columns are described and shared with the row callbacks, so columns must reach the sink before
 * any row.
 */
#include "hostsim/catalogue/NullIndicators.h"

#include "hostsim/catalogue/CatalogueFiles.h"

#include <memory>

namespace {

bool isIndicated(const ResultColumn &column)
{
    for (const CatalogueFiles::Indicated &indicated : CatalogueFiles::indicatedColumns()) {
        if (column.table == indicated.table && column.origin == indicated.column)
            return true;
    }
    return false;
}

QVariantList withIndicators(const QVariantList &values, const QList<int> &indicated)
{
    if (indicated.isEmpty())
        return values;
    QVariantList all = values;
    for (int i : indicated)
        all << (values.at(i).isValid() ? QStringLiteral("0") : QStringLiteral("1"));
    return all;
}

} // namespace

RowSink NullIndicators::around(const RowSink &sink)
{
    // A sink without both callbacks is handed back unchanged and gets no indicators.
    if (!sink.columns || !sink.row)
        return sink;
    auto indicated = std::make_shared<QList<int>>();
    RowSink indicating = sink;
    indicating.columns = [indicated, columns = sink.columns](const QList<ResultColumn> &described) {
        QList<ResultColumn> all = described;
        for (int i = 0; i < described.size(); ++i) {
            if (isIndicated(described.at(i))) {
                *indicated << i;
                all << ResultColumn{QStringLiteral("NI") + described.at(i).name, QStringLiteral("CHAR(1)")};
            }
        }
        columns(all);
    };
    indicating.row = [indicated, row = sink.row](const QVariantList &values) {
        return row(withIndicators(values, *indicated));
    };
    // Rows with indicators are built as values; the others stay where they are.
    if (sink.inPlace)
        indicating.inPlace = [indicated, row = sink.row, inPlace = sink.inPlace](const SqlRow &values) {
            return indicated->isEmpty() ? inPlace(values) : row(withIndicators(values.values(), *indicated));
        };
    return indicating;
}
