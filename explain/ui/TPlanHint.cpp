#include "explain/ui/TPlanHint.h"

#include "explain/PlanHintText.h"
#include "explain/TJoin.h"

#include <QPainter>

TPlanHint::TPlanHint(QWidget *parent)
    : QWidget(parent, Qt::ToolTip | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("PlanHint"));
    setAttribute(Qt::WA_ShowWithoutActivating);
}

QSize TPlanHint::CalcHintRect(const TPlanStep &step)
{
    if (isExactly<TJoin>(&step)) {
        const auto &join = static_cast<const TJoin &>(step);
        return {300, join.NumberRecords.isEmpty() ? 60 : 100 + 20 * int(join.JoinInfo.size())};
    }
    return {step.HintSize.right(), step.HintSize.bottom()};
}

void TPlanHint::ActivateHintData(const QPoint &globalPos, const TPlanStep *step, bool showTime)
{
    Step = step;
    m_showTime = showTime;
    if (!step) {
        hide();
        return;
    }
    resize(CalcHintRect(*step));
    move(globalPos + QPoint(12, 16));
    show();
    update();
}

void TPlanHint::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().toolTipBase());
    painter.setPen(palette().color(QPalette::Dark));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    if (!Step)
        return;
    const QRect area = rect().adjusted(2, 2, 0, 0);
    QFont bold = font();
    bold.setBold(true);
    const int step = fontMetrics().height() + 9;

    painter.setFont(bold);
    painter.setPen(QColor(Step->Color));
    QRect used;
    painter.drawText(area, Qt::AlignHCenter | Qt::TextWordWrap, Step->Operation, &used);
    int y = used.bottom() + 4;

    painter.setFont(font());
    painter.setPen(palette().color(QPalette::ToolTipText));
    painter.drawText(QRect(area.left(), y, area.width(), area.height()), Qt::TextWordWrap, Step->Desc, &used);
    if (!PlanHintText::hasFacts(*Step))
        return;
    y = used.bottom() + 9;
    for (const PlanHintText::Line &line : PlanHintText::facts(*Step, m_showTime)) {
        painter.setFont(bold);
        painter.drawText(area.left(), y + fontMetrics().ascent(), line.label);
        painter.setFont(font());
        painter.drawText(area.left() + 150, y + fontMetrics().ascent(), line.value);
        if (!line.unit.isEmpty())
            painter.drawText(area.left() + 183, y + fontMetrics().ascent(), line.unit);
        y += step;
    }
    const QList<QStringList> table = PlanHintText::joinTable(*Step);
    if (table.isEmpty())
        return;
    const int columns[] = {10, 60, 110, 170, 220};
    const char *headings[] = {"Step", "Type", "Operator", "Rows", "Selection"};
    painter.setFont(bold);
    for (int k = 0; k < 5; ++k)
        painter.drawText(columns[k], y + fontMetrics().ascent(), QString::fromLatin1(headings[k]));
    painter.setFont(font());
    for (const QStringList &row : table) {
        y += step;
        for (int k = 0; k < 5; ++k)
            painter.drawText(columns[k], y + fontMetrics().ascent(), row.value(k));
    }
}
