#pragma once

#include "platform/report/ReportData.h"
#include "platform/report/ReportDefinition.h"

#include <QPageLayout>
#include <QString>
#include <QStringList>

#include <memory>

class QIODevice;
class ReportLineBuilder;
class QPagedPaintDevice;
class QPainter;

// A report laid out: the rows sorted, cut to the limit, grouped with their headings
// and subtotals, and totalled, as lines of cells; then cut into pages of a page
// layout. The rows are sorted and counted at once; their lines are laid out as they
// are first read (a page's worth for the first page) or a chunk at a time by
// buildMore, so the first page shows at once however many rows follow. Whatever
// reads lines sees them all laid out up to what it reads.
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
    ~ReportDocument();

    const ReportDefinition &definition() const { return m_definition; }
    // Column headings, then the lines in order.
    QStringList headings() const;
    const QList<Line> &lines() const;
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
    // Lays out up to `count` more lines; false once every line is laid out.
    bool buildMore(int count);

    // Loads the fonts pages are painted with and draws their ASCII characters once at
    // `scale`, off screen, so that the first page painted finds them ready: the
    // preview does it while its first report is still being read.
    static void prepareFonts(qreal scale);
    // Paints one page in points, the page's full rectangle from (0, 0).
    void paintPage(QPainter &painter, int page) const;
    // Paints every page onto a printer or PDF writer, one page each.
    bool print(QPagedPaintDevice *device) const;
    bool exportPdf(const QString &path) const;
    // The detail rows and group headings as comma-separated values, headings first;
    // numbers without group separators.
    bool exportCsv(QIODevice *device) const;

private:
    void sortAndCount(const ReportData &data);
    // Lays out lines until there are `count` (or all there are).
    void layOut(qsizetype count) const;
    bool printPages(QPagedPaintDevice *device) const;
    int linesPerPage() const;
    QList<qreal> columnWidths(qreal available) const;

    ReportDefinition m_definition;
    qsizetype m_lineCount = 0;
    // The lines laid out so far, and what lays out the rest.
    mutable QList<Line> m_lines;
    mutable std::unique_ptr<ReportLineBuilder> m_builder;
    QStringList m_missing;
    // Per column, the widest text it must show whole; empty where texts may be cut.
    QStringList m_wholeTexts;
    QPageLayout m_layout;
};
