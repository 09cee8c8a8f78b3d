#pragma once

#include "platform/report/ReportData.h"
#include "platform/report/ReportDefinition.h"
#include "platform/report/ReportDocument.h"

#include <algorithm>
#include <optional>
#include <vector>

// Lays out a report's lines from its sorted rows, one row at a time: a group's heading
// where the group value changes, the row's cells formatted, the group's subtotal where
// it ends and the grand total after the last row. Totals are summed as the rows pass,
// so each value is read and parsed once, and the first lines cost no more than the rows
// they show.
class ReportLineBuilder
{
public:
    // `order`: indexes into `data.rows`, sorted and cut to the limit; `source`: each
    // column's index in the rows (-1 when missing); `group`: the group column's, or -1.
    ReportLineBuilder(ReportDefinition definition, ReportData data, std::vector<qsizetype> order,
                      QList<int> source, int group);

    // Per column, the widest text that must show whole over `data`'s rows, read before
    // the lines are laid out so that columns can fit it: for numbers a bound of what they
    // and their totals show (the largest value; for a sum, the sum of all values' sizes),
    // for the totals' label column its longest label; empty for other columns.
    static QStringList wholeTexts(const ReportDefinition &definition, const ReportData &data,
                                  const QList<int> &source, int group);

    bool atEnd() const { return m_finished; }
    // Appends the lines of the next row, or after the last row the closing totals.
    void appendNext(QList<ReportDocument::Line> &lines);

private:
    // What the totals of one column have seen.
    struct Running
    {
        double sum = 0;
        int count = 0; // values that are not null
        std::optional<double> low;
        std::optional<double> high;

        void add(double value)
        {
            sum += value;
            low = low ? std::min(*low, value) : value;
            high = high ? std::max(*high, value) : value;
        }
    };

    void appendRow(qsizetype row, QList<ReportDocument::Line> &lines);
    void appendTotals(ReportDocument::LineKind kind, const QList<Running> &totals, const QString &label,
                      QList<ReportDocument::Line> &lines) const;
    static bool needsNumber(const ReportDefinition::Column &column);
    // A total's column as its figure is shown: counts whole, averages with decimals.
    static ReportDefinition::Column totalFormat(ReportDefinition::Column column);

    ReportDefinition m_definition;
    ReportData m_data;
    std::vector<qsizetype> m_order;
    QList<int> m_source;
    int m_group;
    NumberReader m_numbers; // reads as QString::toDouble does
    size_t m_next = 0;
    bool m_finished = false;
    bool m_inGroup = false;
    QString m_groupValue;
    QList<Running> m_groupTotals;
    QList<Running> m_grandTotals;
};
