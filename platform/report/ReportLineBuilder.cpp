/*
 * Turns the sorted row order into report lines one step at a time, and measures the texts that
 * columns must show whole. Each appendNext call adds one detail row; where the group value
 * changes, the previous group's subtotal and the new group's heading come first. Once the order is
 * used up, one more call adds the last subtotal and the grand total and ends the builder. Cells
 * are formatted from the builder's own ReportData, while two lists of per-column running totals,
 * one for the current group and one for the whole report, gather counts and numbers. wholeTexts is
 * static and reads only what it is given.
 */
#include "platform/report/ReportLineBuilder.h"

#include <QLocale>

#include <algorithm>
#include <cmath>

namespace {

using Column = ReportDefinition::Column;
using Total = ReportDefinition::Total;
using Line = ReportDocument::Line;
using LineKind = ReportDocument::LineKind;

// A value's text, or with a number format the number in it (text that is no number
// stays as it is).
QString format(const Column &column, QStringView text, std::optional<double> value)
{
    // Text columns (decimals below 0) and values not read as numbers keep the cell's text. A
    // number is written in US English with the column's decimals and group separators, so 1234.5
    // with 2 decimals gives "1,234.50".
    if (column.decimals < 0 || !value)
        return text.toString();
    static const QLocale english(QLocale::English, QLocale::UnitedStates);
    return english.toString(*value, 'f', column.decimals);
}

} // namespace

// Both total lists get one Running per column, matching source; m_numbers is built on the C locale
// and passed to numberOf.
ReportLineBuilder::ReportLineBuilder(ReportDefinition definition, ReportData data,
                                     std::vector<qsizetype> order, QList<int> source, int group)
    : m_definition(std::move(definition))
    , m_data(std::move(data))
    , m_order(std::move(order))
    , m_source(std::move(source))
    , m_group(group)
    , m_numbers(QLocale::c())
    , m_groupTotals(m_source.size())
    , m_grandTotals(m_source.size())
{
}

// A number is read only where it is shown formatted or feeds a total that needs its value; a count
// only needs the cell to be non-null.
bool ReportLineBuilder::needsNumber(const Column &column)
{
    return column.decimals >= 0 || (column.total != Total::None && column.total != Total::Count);
}

// A count is always shown as a whole number, and an average with at least two decimals: decimals
// of -1 or 0 become 2, and 3 stays 3. Other totals keep the column's format.
Column ReportLineBuilder::totalFormat(Column column)
{
    if (column.total == Total::Count)
        column.decimals = 0;
    else if (column.total == Total::Average)
        column.decimals = std::max(column.decimals, 2);
    return column;
}

// Texts are compared by character count and read over every row in data, before any limit cuts the
// order.
QStringList ReportLineBuilder::wholeTexts(const ReportDefinition &definition, const ReportData &data,
                                          const QList<int> &source, int group)
{
    // Where every column has a total, the index equals the column count, and no column is treated
    // as the label column.
    const int labelColumn = int(std::find_if(definition.columns.cbegin(), definition.columns.cend(),
                                             [](const Column &column) { return column.total == Total::None; })
                                - definition.columns.cbegin());
    const NumberReader numbers(QLocale::c());
    QStringList widest;
    for (int i = 0; i < source.size(); ++i) {
        const Column &column = definition.columns.at(i);
        // This column carries "Total <group value>" on subtotals and "Grand total" on the last
        // line, so its widest text is the longer of the two. The longest trimmed group value is
        // used; without grouping, it is "Grand total".
        if (i == labelColumn && definition.hasTotals()) {
            QString longestGroup;
            for (qsizetype row = 0; group >= 0 && row < data.rows.size(); ++row) {
                QString made;
                const QStringView value = data.rows.trimmedText(row, group, &made);
                if (value.size() > longestGroup.size())
                    longestGroup = value.toString();
            }
            const QString subtotal = QStringLiteral("Total ") + longestGroup;
            const QString grand = QStringLiteral("Grand total");
            widest << (group >= 0 && subtotal.size() > grand.size() ? subtotal : grand);
            continue;
        }
        // A column of texts shows them as they are, cut where they must be: only a
        // count of them, never negative, must show whole.
        if (!needsNumber(column)) {
            // A count over a text column shows at most the row count, with no decimals.
            widest << (column.total == Total::Count
                           ? format(totalFormat(column), QString(), double(data.rows.size()))
                           : QString());
            continue;
        }
        // largest is the greatest magnitude and sizes the sum of magnitudes, which bounds the
        // magnitude of any sum; one minus sign is added if any value is negative. For example,
        // 12.5 and -3 with one decimal and a sum give the candidates "-12.5" and "-15.5".
        double largest = 0;
        double sizes = 0;
        bool negative = false;
        for (qsizetype row = 0; row < data.rows.size(); ++row) {
            const std::optional<double> n = data.rows.numberOf(row, source.at(i), numbers);
            if (!n)
                continue;
            largest = std::max(largest, std::abs(*n));
            sizes += std::abs(*n);
            negative = negative || *n < 0;
        }
        const QString sign = negative ? QStringLiteral("-") : QString();
        QStringList candidates{sign + format(column, QString(), largest)};
        if (column.total != Total::None) {
            // Min, Max and Average never exceed the largest magnitude, so largest stands in for
            // them.
            const double total = column.total == Total::Sum     ? sizes
                                 : column.total == Total::Count ? double(data.rows.size())
                                                                : largest;
            candidates << sign + format(totalFormat(column), QString(), total);
        }
        // Among equal lengths, max_element keeps the first, which is the value's own text.
        widest << *std::max_element(candidates.cbegin(), candidates.cend(), [](const QString &a, const QString &b) {
            return a.size() < b.size();
        });
    }
    return widest;
}

// Once m_finished is set, further calls add nothing.
void ReportLineBuilder::appendNext(QList<Line> &lines)
{
    if (m_finished)
        return;
    if (m_next < m_order.size()) {
        appendRow(m_order[m_next++], lines);
        return;
    }
    // Closes the open group before the grand total; appendTotals adds nothing when no column has a
    // total.
    if (m_inGroup)
        appendTotals(LineKind::Subtotal, m_groupTotals, QStringLiteral("Total ") + m_groupValue, lines);
    appendTotals(LineKind::Total, m_grandTotals, QStringLiteral("Grand total"), lines);
    m_finished = true;
}

void ReportLineBuilder::appendRow(qsizetype row, QList<Line> &lines)
{
    const ReportRows &rows = m_data.rows;
    QString made;
    if (m_group >= 0) {
        const QStringView value = rows.trimmedText(row, m_group, &made);
        // A group starts at the first row and wherever the trimmed group value differs from the
        // last one; since the order sorts by the group first, equal values arrive together.
        if (!m_inGroup || value != m_groupValue) {
            if (m_inGroup)
                appendTotals(LineKind::Subtotal, m_groupTotals, QStringLiteral("Total ") + m_groupValue, lines);
            // Restarts from a default Running only after the previous group's subtotal has been
            // written.
            m_groupTotals.fill(Running());
            m_groupValue = value.toString();
            m_inGroup = true;
            // A heading of "Region: {value}" with the value "North" gives the line "Region:
            // North", held in the first cell.
            lines.append({LineKind::GroupHeading,
                          {QString(m_definition.groupHeading).replace(QLatin1String("{value}"), m_groupValue)}});
        }
    }
    Line line;
    line.cells.reserve(m_source.size());
    for (int i = 0; i < m_source.size(); ++i) {
        const Column &column = m_definition.columns.at(i);
        const int source = m_source.at(i);
        // A null cell stays empty and counts toward no total.
        if (rows.isNull(row, source)) {
            line.cells << QString();
            continue;
        }
        const QStringView text = rows.trimmedText(row, source, &made);
        const std::optional<double> n = needsNumber(column) ? rows.numberOf(row, source, text, m_numbers) : std::nullopt;
        line.cells << format(column, text, n);
        // Every non-null cell is counted in both the group's and the report's totals; only a value
        // read as a number is added.
        for (Running *running : {&m_groupTotals[i], &m_grandTotals[i]}) {
            ++running->count;
            if (n)
                running->add(*n);
        }
    }
    lines.append(std::move(line));
}

// Builds one subtotal or grand total line, with each column in its total format.
void ReportLineBuilder::appendTotals(LineKind kind, const QList<Running> &totals, const QString &label,
                                     QList<Line> &lines) const
{
    if (!m_definition.hasTotals())
        return;
    Line line{kind, {}};
    for (int i = 0; i < totals.size(); ++i) {
        const Column column = totalFormat(m_definition.columns.at(i));
        const Running &running = totals.at(i);
        std::optional<double> total;
        switch (column.total) {
        case Total::Sum: total = running.sum; break;
        case Total::Count: total = running.count; break;
        case Total::Min: total = running.low; break;
        case Total::Max: total = running.high; break;
        case Total::Average:
            // With no counted cells, the average's cell stays empty instead of dividing by zero.
            if (running.count > 0)
                total = running.sum / running.count;
            break;
        case Total::None: break;
        }
        // A column with no total gets an empty cell. Where decimals are still -1 (a Min or Max
        // over a text column), QVariant's text of the double is shown.
        line.cells << (total ? format(column, QVariant(*total).toString(), total) : QString());
    }
    // The label goes to the first column without a total.
    for (int i = 0; i < line.cells.size(); ++i) {
        // The label overwrites the empty cell of the first column without a total; where every
        // column has a total, the line carries no label.
        if (m_definition.columns.at(i).total == Total::None) {
            line.cells[i] = label;
            break;
        }
    }
    lines.append(std::move(line));
}
