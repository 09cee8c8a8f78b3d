#include "clientshell/widgets/GridCellDelegate.h"

#include <QApplication>
#include <QPainter>

#include <cmath>

namespace {

QStyle *styleOf(const QStyleOptionViewItem &option)
{
    return option.widget ? option.widget->style() : QApplication::style();
}

// Digits with a sign, separators or a decimal point: a text that may not be cut.
bool isNumber(const QString &text)
{
    bool digit = false;
    for (const QChar c : text) {
        if (c.isDigit())
            digit = true;
        else if (c != u'-' && c != u'+' && c != u'.' && c != u',' && c != u' ')
            return false;
    }
    return digit;
}

// Sets a pen of `color` unless the painter draws with that colour already.
void usePen(QPainter *painter, const QColor &color)
{
    const QPen &pen = painter->pen();
    if (pen.style() != Qt::SolidLine || pen.brush().style() != Qt::SolidPattern || pen.color() != color)
        painter->setPen(color);
}

} // namespace

void GridCellDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    std::array<QModelRoleData, 4> roles{QModelRoleData(Qt::DisplayRole), QModelRoleData(Qt::TextAlignmentRole),
                                        QModelRoleData(Qt::CheckStateRole), QModelRoleData(Qt::DecorationRole)};
    index.multiData(roles);
    if (roles[2].data().isValid() || roles[3].data().isValid()) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    m_panels.draw(QStyle::PE_PanelItemViewItem, option, painter, option.widget);
    const QVariant &alignment = roles[1].data();
    paintText(painter, option, roles[0].data().toString(),
              alignment.isValid() ? Qt::Alignment(alignment.toInt()) : option.displayAlignment, index.column());
    if (option.state & QStyle::State_HasFocus)
        paintFocus(painter, option);
}

void GridCellDelegate::paintText(QPainter *painter, const QStyleOptionViewItem &option, const QString &text,
                                 Qt::Alignment alignment, int column) const
{
    QPalette::ColorGroup group = QPalette::Disabled;
    if (option.state & QStyle::State_Enabled)
        group = option.state & QStyle::State_Active ? QPalette::Normal : QPalette::Inactive;
    const QColor &color = option.palette.color(group, option.state & QStyle::State_Selected ? QPalette::HighlightedText
                                                                                           : QPalette::Text);
    const int margin = styleOf(option)->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, option.widget) + 1;
    const QRect textRect = option.rect.adjusted(margin, 0, -margin, 0);
    const bool latin = option.textElideMode == Qt::ElideRight && m_text.layOut(textRect, alignment, text, option.font);
    if (onNumberCut && isNumber(text)) {
        // Measured as drawn: a number is widened whenever its glyphs were cut.
        const qreal needed = latin ? m_text.fullWidth() : option.fontMetrics.horizontalAdvance(text);
        if (needed > textRect.width())
            onNumberCut(column, int(std::ceil(needed)) + 2 * margin + 1);
    }
    if (latin && m_text.inkWithin(option.rect)) {
        usePen(painter, color);
        m_text.paint(painter);
        return;
    }
    painter->save();
    painter->setClipRect(option.rect);
    painter->setFont(option.font);
    painter->setPen(color);
    if (latin)
        m_text.paint(painter);
    else
        painter->drawText(textRect, int(alignment) | Qt::TextSingleLine,
                          option.fontMetrics.elidedText(text, option.textElideMode, textRect.width()));
    painter->restore();
}

void GridCellDelegate::paintFocus(QPainter *painter, const QStyleOptionViewItem &option) const
{
    const QPalette::ColorGroup group = option.state & QStyle::State_Enabled ? QPalette::Normal : QPalette::Disabled;
    QStyleOptionFocusRect focus;
    focus.QStyleOption::operator=(option);
    focus.state |= QStyle::State_KeyboardFocusChange | QStyle::State_Item;
    focus.backgroundColor = option.palette.color(group, option.state & QStyle::State_Selected ? QPalette::Highlight
                                                                                             : QPalette::Window);
    styleOf(option)->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, painter, option.widget);
}
