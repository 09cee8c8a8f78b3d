#include "platform/report/ReportDocument.h"

#include "platform/report/ReportLineBuilder.h"
#include "platform/report/ReportSort.h"

#include <QFile>
#include <QFontMetricsF>
#include <QImage>
#include <QLocale>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>

#include <malloc.h>

#include <algorithm>
#include <array>
#include <future>
#include <optional>
#include <vector>

namespace {

using Column = ReportDefinition::Column;
using Total = ReportDefinition::Total;

// Page geometry in points.
constexpr qreal fontSize = 8;
constexpr qreal lineHeight = 11;
constexpr qreal titleHeight = 22;
constexpr qreal headingHeight = 15;
constexpr qreal charWidth = fontSize * 0.6;
constexpr qreal columnGap = 6;

int indexOf(const QStringList &columns, const QString &name)
{
    for (int i = 0; i < columns.size(); ++i) {
        if (columns.at(i).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

// A number as the lines show it, with group separators, is written without them.
QString plainNumber(const ReportDefinition::Column &column, const QString &text)
{
    static const QLocale english(QLocale::English, QLocale::UnitedStates);
    bool number = false;
    if (column.decimals >= 0)
        english.toDouble(text, &number);
    return number ? QString(text).remove(english.groupSeparator()) : text;
}

QString csvField(const QString &text)
{
    if (!text.contains(u',') && !text.contains(u'"') && !text.contains(u'\n')
        && !text.contains(u'\r'))
        return text;
    return u'"' + QString(text).replace(u'"', QStringLiteral("\"\"")) + u'"';
}

Qt::Alignment alignmentOf(ReportDefinition::Align align)
{
    switch (align) {
    case ReportDefinition::Align::Right: return Qt::AlignRight;
    case ReportDefinition::Align::Center: return Qt::AlignHCenter;
    case ReportDefinition::Align::Left: break;
    }
    return Qt::AlignLeft;
}

// The PDF engine takes two buffers of about 16 MiB to compress each page as it closes
// it. Under the C library's own limits they sit at the top of the heap and go back to
// the kernel after every page, so each page maps, faults in and unmaps them again, at
// more cost than drawing the page. Keeping freed memory of that size in the process
// lets each page reuse the last one's; what the run held is given back at the end.
void keepBuffersBetweenPages()
{
#ifdef __GLIBC__
    static const bool set = [] {
        mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
        mallopt(M_TRIM_THRESHOLD, 64 * 1024 * 1024);
        return true;
    }();
    Q_UNUSED(set);
#endif
}

void giveBackHeldMemory()
{
#ifdef __GLIBC__
    malloc_trim(0);
#endif
}

QFont reportFont(bool bold)
{
    // Pages are painted in points: a pixel size in that space is a size in points on
    // every device (a point size would be scaled by the device once more).
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(int(fontSize));
    font.setBold(bold);
    return font;
}

// A cell's text cut to its column. Measuring text shapes it, which costs as much as
// drawing it, and nearly every cell fits: plain ASCII text whose characters' advances
// (kept per character) add up to no more than the width is drawn as it is; only other
// text is measured and elided.
class CellText
{
public:
    CellText(const QFont &font, QPaintDevice *device) : m_metrics(font, device), m_font(font)
    {
        m_advances.fill(-1);
    }

    const QFont &font() const { return m_font; }

    QString fitted(const QString &text, qreal width)
    {
        return fits(text, width) ? text : m_metrics.elidedText(text, Qt::ElideRight, width);
    }

private:
    bool fits(const QString &text, qreal width)
    {
        qreal sum = 0;
        for (const QChar c : text) {
            if (c.unicode() >= m_advances.size())
                return false;
            qreal &advance = m_advances[c.unicode()];
            if (advance < 0)
                advance = m_metrics.horizontalAdvance(c);
            sum += advance;
        }
        return sum <= width;
    }

    QFontMetricsF m_metrics;
    QFont m_font;
    std::array<qreal, 128> m_advances;
};

} // namespace

ReportDocument::ReportDocument(ReportDefinition definition, const ReportData &data)
    : m_definition(std::move(definition)),
      m_layout(QPageSize(QPageSize::A4),
               m_definition.landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
               QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter)
{
    sortAndCount(data);
}

ReportDocument::~ReportDocument() = default;

QStringList ReportDocument::headings() const
{
    QStringList list;
    for (const Column &column : m_definition.columns)
        list << column.heading;
    return list;
}

void ReportDocument::sortAndCount(const ReportData &data)
{
    QList<int> source;
    for (const Column &column : m_definition.columns) {
        source << indexOf(data.columns, column.name);
        if (source.last() < 0)
            m_missing << column.name;
    }
    const int group = m_definition.groupColumn.isEmpty()
                          ? -1 : indexOf(data.columns, m_definition.groupColumn);
    QList<QPair<int, bool>> keys; // data index, descending
    if (group >= 0)
        keys.append({group, false});
    for (const auto &key : m_definition.sort)
        keys.append({indexOf(data.columns, key.column), key.descending});

    // The widths read every value of their columns again, apart from the sort: another
    // thread reads them while this one sorts (or this one after, where no thread can be
    // had). Both only read `data`.
    std::future<QStringList> wholeTexts = std::async(std::launch::async | std::launch::deferred, [&] {
        return ReportLineBuilder::wholeTexts(m_definition, data, source, group);
    });
    const ReportSort sort(data, keys);
    std::vector<qsizetype> order = sort.order();
    if (m_definition.limit > 0 && qsizetype(order.size()) > m_definition.limit)
        order.resize(size_t(m_definition.limit));

    // The group is the first sort key: its values, trimmed, tell where groups start.
    qsizetype groups = 0;
    for (size_t i = 0; group >= 0 && i < order.size(); ++i) {
        if (i == 0 || !sort.sameFirst(order[i], order[i - 1]))
            ++groups;
    }
    m_lineCount = qsizetype(order.size()) + groups + (m_definition.hasTotals() ? groups + 1 : 0);
    m_wholeTexts = wholeTexts.get();
    m_builder = std::make_unique<ReportLineBuilder>(m_definition, data, std::move(order), source, group);
}

void ReportDocument::layOut(qsizetype count) const
{
    count = std::min(count, m_lineCount);
    while (m_lines.size() < count && !m_builder->atEnd())
        m_builder->appendNext(m_lines);
}

const QList<ReportDocument::Line> &ReportDocument::lines() const
{
    layOut(m_lineCount);
    return m_lines;
}

bool ReportDocument::buildMore(int count)
{
    layOut(m_lines.size() + count);
    return m_lines.size() < m_lineCount;
}

QPageLayout ReportDocument::pageLayout() const
{
    return m_layout;
}

void ReportDocument::setPageLayout(const QPageLayout &layout)
{
    m_layout = layout;
}

int ReportDocument::linesPerPage() const
{
    const qreal height = m_layout.paintRect(QPageLayout::Point).height();
    return std::max(1, int((height - titleHeight - headingHeight) / lineHeight));
}

int ReportDocument::pageCount() const
{
    return std::max<int>(1, int((m_lineCount + linesPerPage() - 1) / linesPerPage()));
}

int ReportDocument::firstLine(int page) const
{
    return page * linesPerPage();
}

int ReportDocument::find(const QString &text, int fromPage) const
{
    if (text.isEmpty())
        return -1;
    const QList<Line> &all = lines();
    for (int i = std::max(0, firstLine(fromPage)); i < all.size(); ++i) {
        for (const QString &cellText : all.at(i).cells) {
            if (cellText.contains(text, Qt::CaseInsensitive))
                return i / linesPerPage();
        }
    }
    return -1;
}

// Each column is as wide as its definition asks and at least as wide as its heading;
// a column of numbers or of the totals' labels also fits its widest. Where the page is
// too narrow the other columns give way first, so that numbers are never cut.
QList<qreal> ReportDocument::columnWidths(qreal available) const
{
    const QFontMetricsF bold(reportFont(true));
    QList<qreal> widths;
    qreal whole = 0;
    qreal texts = 0;
    for (int i = 0; i < m_definition.columns.size(); ++i) {
        const Column &column = m_definition.columns.at(i);
        const QString widest = m_wholeTexts.value(i);
        // A point over the measure keeps rounding from cutting the last character.
        widths << std::max({column.width * charWidth, bold.horizontalAdvance(column.heading) + 1,
                            widest.isEmpty() ? 0 : bold.horizontalAdvance(widest) + 1});
        (widest.isEmpty() ? texts : whole) += widths.last();
    }
    const qreal room = available - columnGap * widths.size();
    if (whole + texts <= room)
        return widths;
    const bool textsGiveWay = whole < room;
    const qreal scale = textsGiveWay ? (room - whole) / texts : room / (whole + texts);
    for (int i = 0; i < widths.size(); ++i) {
        if (!textsGiveWay || m_wholeTexts.value(i).isEmpty())
            widths[i] *= scale;
    }
    return widths;
}

void ReportDocument::prepareFonts(qreal scale)
{
    static bool prepared = false;
    if (prepared)
        return;
    prepared = true;
    QString ascii;
    for (char16_t c = u' '; c < 0x7F; ++c)
        ascii += QChar(c);
    QImage image(1, 1, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    painter.scale(scale, scale);
    QFont title = reportFont(true);
    title.setPixelSize(12);
    for (const QFont &font : {reportFont(false), reportFont(true), title}) {
        painter.setFont(font);
        painter.drawText(QPointF(0, 0), ascii);
        QFontMetricsF(font).horizontalAdvance(ascii);
    }
}

void ReportDocument::paintPage(QPainter &painter, int page) const
{
    const QRectF area(QPointF(0, 0), m_layout.paintRect(QPageLayout::Point).size());
    const QList<qreal> widths = columnWidths(area.width());
    CellText plain(reportFont(false), painter.device());
    CellText bold(reportFont(true), painter.device());
    const auto drawCells = [&](qreal y, const QStringList &cells, CellText &cellText) {
        painter.setFont(cellText.font());
        qreal x = 0;
        for (int i = 0; i < widths.size() && i < cells.size(); ++i) {
            // A left-aligned text runs on over the empty cells after it, as a total's
            // label does.
            qreal width = widths.at(i);
            for (int next = i + 1; m_definition.columns.at(i).align == ReportDefinition::Align::Left
                                   && next < widths.size() && cells.value(next).isEmpty();
                 ++next)
                width += columnGap + widths.at(next);
            const QRectF box(x, y, width, lineHeight);
            painter.drawText(box, alignmentOf(m_definition.columns.at(i).align) | Qt::AlignVCenter,
                             cellText.fitted(cells.at(i), box.width()));
            x += widths.at(i) + columnGap;
        }
    };

    painter.setPen(Qt::black);
    QFont title = reportFont(true);
    title.setPixelSize(12);
    painter.setFont(title);
    painter.drawText(QRectF(0, 0, area.width(), titleHeight), Qt::AlignLeft | Qt::AlignTop,
                     m_definition.title);
    painter.setFont(plain.font());
    painter.drawText(QRectF(0, 0, area.width(), titleHeight), Qt::AlignRight | Qt::AlignTop,
                     QStringLiteral("Page %1 of %2").arg(page + 1).arg(pageCount()));
    drawCells(titleHeight, headings(), bold);
    painter.drawLine(QPointF(0, titleHeight + lineHeight + 1), QPointF(area.width(), titleHeight + lineHeight + 1));

    qreal y = titleHeight + headingHeight;
    layOut(firstLine(page) + linesPerPage());
    const int last = std::min<int>(m_lines.size(), firstLine(page) + linesPerPage());
    for (int i = firstLine(page); i < last; ++i, y += lineHeight) {
        const Line &line = m_lines.at(i);
        if (line.kind == LineKind::GroupHeading) {
            painter.setFont(bold.font());
            painter.drawText(QRectF(0, y, area.width(), lineHeight), Qt::AlignLeft | Qt::AlignVCenter,
                             line.cells.value(0));
            continue;
        }
        if (line.kind != LineKind::Detail)
            painter.drawLine(QPointF(0, y), QPointF(area.width(), y));
        drawCells(y, line.cells, line.kind == LineKind::Detail ? plain : bold);
    }
}

bool ReportDocument::print(QPagedPaintDevice *device) const
{
    keepBuffersBetweenPages();
    const bool printed = printPages(device);
    giveBackHeldMemory();
    return printed;
}

bool ReportDocument::printPages(QPagedPaintDevice *device) const
{
    device->setPageLayout(m_layout);
    QPainter painter;
    if (!painter.begin(device))
        return false;
    const qreal scale = device->logicalDpiX() / 72.0;
    for (int page = 0; page < pageCount(); ++page) {
        if (page > 0 && !device->newPage())
            return false;
        painter.save();
        painter.scale(scale, scale);
        paintPage(painter, page);
        painter.restore();
    }
    return painter.end();
}

bool ReportDocument::exportPdf(const QString &path) const
{
    QPdfWriter writer(path);
    writer.setTitle(m_definition.title);
    writer.setResolution(300);
    return print(&writer);
}

// Group headings stay as rows of their own, so that the groups can be told apart.
bool ReportDocument::exportCsv(QIODevice *device) const
{
    const auto record = [this](const QStringList &cells, bool numbers) {
        QStringList fields;
        for (int i = 0; i < m_definition.columns.size(); ++i) {
            const QString cell = cells.value(i);
            fields << csvField(numbers ? plainNumber(m_definition.columns.at(i), cell) : cell);
        }
        return fields.join(u',').toUtf8() + "\r\n";
    };
    QByteArray text = record(headings(), false);
    for (const Line &line : lines()) {
        if (line.kind == LineKind::Detail)
            text += record(line.cells, true);
        else if (line.kind == LineKind::GroupHeading)
            text += record({line.cells.value(0)}, false);
    }
    return device->write(text) == text.size();
}
