/*
 * A frameless tool-tip window that shows one plan step: its operation in bold and in the step's
 * colour, its description, label, value and unit rows of facts and, for joins, a five-column
 * table. drawStep both measures and paints: with a null painter it only returns the height needed,
 * which ActivateHintData uses to size the window before paintEvent draws through the same code, so
 * measured and painted layouts come from one path. While shown, an application-wide event filter
 * hides the hint when another window shows or the parent window loses activation.
 */
#include "explain/ui/TPlanHint.h"

#include "explain/display/PlanHintText.h"
#include "explain/model/TJoin.h"

#include <QApplication>
#include <QPainter>

TPlanHint::TPlanHint(QWidget *parent)
    : QWidget(parent, Qt::ToolTip | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("PlanHint"));
    // Showing the hint does not take activation from the plan window.
    setAttribute(Qt::WA_ShowWithoutActivating);
}

QSize TPlanHint::CalcHintRect(const TPlanStep &step)
{
    // A join with NumberRecords set and three JoinInfo entries gets 300 x 160 (100 + 3 * 20); with
    // NumberRecords empty, 300 x 60.
    if (isExactly<TJoin>(&step)) {
        const auto &join = static_cast<const TJoin &>(step);
        return {300, join.NumberRecords.isEmpty() ? 60 : 100 + 20 * int(join.JoinInfo.size())};
    }
    return {step.HintSize().right(), step.HintSize().bottom()};
}

void TPlanHint::ActivateHintData(const QPoint &globalPos, const TPlanStep *step, bool showTime)
{
    Step = step;
    m_showTime = showTime;
    if (!step) {
        hide();
        return;
    }
    // The step's own size, or more where this platform's font needs more.
    const QSize size = CalcHintRect(*step);
    // The height is the larger of the step's own size and the measured content plus a 6-pixel
    // margin; the width stays as given, so long text wraps to it.
    resize(size.width(), std::max(size.height(), drawStep(nullptr, size.width()) + 6));
    move(globalPos + QPoint(12, 16));
    show();
    update();
}

void TPlanHint::showEvent(QShowEvent *event)
{
    // The filter is installed only while the hint is visible and removed in hideEvent, so a hidden
    // hint watches no events.
    qApp->installEventFilter(this);
    QWidget::showEvent(event);
}

void TPlanHint::hideEvent(QHideEvent *event)
{
    qApp->removeEventFilter(this);
    QWidget::hideEvent(event);
}

bool TPlanHint::eventFilter(QObject *watched, QEvent *event)
{
    const auto *widget = qobject_cast<QWidget *>(watched);
    // Any other top-level window appearing, such as the index popup menu or a dialog, hides the
    // hint.
    const bool otherWindowOpens = event->type() == QEvent::Show && widget && widget->isWindow() && widget != this;
    const bool focusLost = event->type() == QEvent::WindowDeactivate && parentWidget() && widget == parentWidget()->window();
    if (otherWindowOpens || focusLost)
        hide();
    // Returning false lets every event go on to its target.
    return false;
}

void TPlanHint::drawText(QPainter *painter, const QFont &font, int x, int y, const QString &text) const
{
    if (!painter)
        return;
    painter->setFont(font);
    // y is a top edge; adding the ascent gives the baseline drawText expects.
    painter->drawText(x, y + QFontMetrics(font).ascent(), text);
}

int TPlanHint::drawWrapped(QPainter *painter, const QRect &area, const QString &text) const
{
    if (painter) {
        painter->setFont(font());
        painter->drawText(area, Qt::TextWordWrap, text);
    }
    // The height is measured whether or not it paints, so the measuring and painting passes return
    // the same value.
    return fontMetrics().boundingRect(area, Qt::TextWordWrap, text).height();
}

int TPlanHint::drawStep(QPainter *painter, int width) const
{
    // The 10000 height leaves wrapping limited by width alone.
    const QRect area(2, 2, width - 2, 10000);
    QFont bold = font();
    bold.setBold(true);
    const QFontMetrics boldMetrics(bold);
    // The row pitch is one text line plus 9 pixels.
    const int step = fontMetrics().height() + 9;

    const int flags = Qt::AlignHCenter | Qt::TextWordWrap;
    QRect used = boldMetrics.boundingRect(area, flags, Step->Operation());
    if (painter) {
        painter->setFont(bold);
        painter->setPen(QColor(Step->Color));
        painter->drawText(area, flags, Step->Operation());
        painter->setPen(palette().color(QPalette::ToolTipText));
    }
    int y = area.top() + used.height() + 4;
    const QRect descArea(area.left(), y, area.width(), area.height());
    used = fontMetrics().boundingRect(descArea, Qt::TextWordWrap, Step->Desc());
    if (painter) {
        painter->setFont(font());
        painter->drawText(descArea, Qt::TextWordWrap, Step->Desc());
    }
    y += used.height();
    if (!PlanHintText::hasFacts(*Step))
        return y;
    y += 9;
    const QList<PlanHintText::Line> lines = PlanHintText::facts(*Step, m_showTime);
    // Values at 152, or right of the widest label where the font is wider.
    int valueX = area.left() + 150;
    for (const PlanHintText::Line &line : lines)
        valueX = std::max(valueX, area.left() + boldMetrics.horizontalAdvance(line.label) + 8);
    // Units start at least 33 pixels right of the values, or the width of "00.00" plus 6 where
    // that is wider.
    const int unitX = valueX + std::max(33, fontMetrics().horizontalAdvance(QStringLiteral("00.00")) + 6);
    for (const PlanHintText::Line &line : lines) {
        drawText(painter, bold, area.left(), y, line.label);
        if (line.wraps) {
            // A wrapped value advances y by its wrapped height plus 9, and never by less than one
            // row.
            y += std::max(step, drawWrapped(painter, QRect(valueX, y, width - valueX - 2, area.height()), line.value) + 9);
            continue;
        }
        drawText(painter, font(), valueX, y, line.value);
        drawText(painter, font(), unitX, y, line.unit);
        y += step;
    }
    const QList<QStringList> table = PlanHintText::joinTable(*Step);
    if (table.isEmpty())
        return y;
    const QStringList headings{"Step", "Type", "Operator", "Rows", "Selection"};
    int columns[] = {10, 60, 110, 170, 220};
    // Each column starts at its default x or 6 past the previous heading, whichever is more: if
    // "Step" is 30 wide, Type starts at max(60, 10 + 30 + 6) = 60.
    for (int k = 1; k < 5; ++k)
        columns[k] = std::max(columns[k], columns[k - 1] + boldMetrics.horizontalAdvance(headings.at(k - 1)) + 6);
    for (int k = 0; k < 5; ++k)
        drawText(painter, bold, columns[k], y, headings.at(k));
    for (const QStringList &row : table) {
        y += step;
        for (int k = 0; k < 5; ++k)
            drawText(painter, font(), columns[k], y, row.value(k));
    }
    // y holds the last row's top edge, so one more step covers that row's text.
    return y + step;
}

void TPlanHint::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().toolTipBase());
    painter.setPen(palette().color(QPalette::Dark));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    // Without a step only the background and frame are drawn.
    if (Step)
        drawStep(&painter, width());
}
