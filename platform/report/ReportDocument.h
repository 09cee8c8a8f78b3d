#pragma once

#include "platform/report/ReportData.h"
#include "platform/report/ReportDefinition.h"

#include <QPageLayout>
#include <QString>
#include <QStringList>

class QIODevice;
class QPagedPaintDevice;
class QPainter;

// A report laid out: the rows sorted, cut to the limit, grouped with their headings
// and subtotals, and totalled, as lines of cells; then cut into pages of a page
// layout. Pages are painted one at a time, so the first one shows at once however
// many rows follow.
class ReportDocument
{
public:
    enum class LineKind { GroupHeading, Detail, Subtotal, Total };

    struct Line
    {
        LineKind kind = LineKind::Detail;
        QStringList cells; // one per column; a group heading has its text in the first
    };

    ReportDocument(ReportDefinition definition, const ReportData &data);

    const ReportDefinition &definition() const { return m_definition; }
    // Column headings, then the lines in order.
    QStringList headings() const;
    const QList<Line> &lines() const { return m_lines; }
    // Names of the definition's columns that the rows did not have.
    QStringList missingColumns() const { return m_missing; }

    // The definition's orientation on A4 with 15 mm margins.
    QPageLayout pageLayout() const;
    void setPageLayout(const QPageLayout &layout);
    int pageCount() const;
    // The index of the first line of a page.
    int firstLine(int page) const;
    // The first page from `fromPage` on whose lines contain `text` (any case); -1.
    int find(const QString &text, int fromPage) const;

    // Paints one page in points, the page's full rectangle from (0, 0).
    void paintPage(QPainter &painter, int page) const;
    // Paints every page onto a printer or PDF writer, one page each.
    bool print(QPagedPaintDevice *device) const;
    bool exportPdf(const QString &path) const;
    // The detail rows as comma-separated values, headings first.
    bool exportCsv(QIODevice *device) const;

private:
    void build(const ReportData &data);
    void appendTotals(LineKind kind, const QList<const QVariantList *> &rows,
                      const QList<int> &source, const QString &label);
    QString format(const ReportDefinition::Column &column, const QVariant &value) const;
    int linesPerPage() const;
    QList<qreal> columnWidths(qreal available) const;

    ReportDefinition m_definition;
    QList<Line> m_lines;
    QStringList m_missing;
    QPageLayout m_layout;
};
