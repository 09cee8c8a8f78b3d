#include "clientshell/widgets/GridCellDelegate.h"

#include <QApplication>
#include <QPainter>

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

} // namespace

void GridCellDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    if (index.data(Qt::CheckStateRole).isValid() || index.data(Qt::DecorationRole).isValid()) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    styleOf(option)->drawPrimitive(QStyle::PE_PanelItemViewItem, &option, painter, option.widget);
    paintText(painter, option, index);
    if (option.state & QStyle::State_HasFocus)
        paintFocus(painter, option);
}

void GridCellDelegate::paintText(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QPalette::ColorGroup group = QPalette::Disabled;
    if (option.state & QStyle::State_Enabled)
        group = option.state & QStyle::State_Active ? QPalette::Normal : QPalette::Inactive;
    const int margin = styleOf(option)->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, option.widget) + 1;
    const QRect textRect = option.rect.adjusted(margin, 0, -margin, 0);
    const QVariant alignment = index.data(Qt::TextAlignmentRole);
    const Qt::Alignment flags = alignment.isValid() ? Qt::Alignment(alignment.toInt()) : option.displayAlignment;
    const QString text = index.data(Qt::DisplayRole).toString();
    if (onNumberCut && isNumber(text)) {
        const int needed = option.fontMetrics.horizontalAdvance(text);
        if (needed > textRect.width())
            onNumberCut(index.column(), needed + 2 * margin + 1);
    }
    painter->save();
    painter->setClipRect(option.rect);
    painter->setFont(option.font);
    painter->setPen(option.palette.color(group, option.state & QStyle::State_Selected ? QPalette::HighlightedText
                                                                                       : QPalette::Text));
    const bool drawn = option.textElideMode == Qt::ElideRight
                       && m_text.draw(painter, textRect, flags, text, option.font);
    if (!drawn)
        painter->drawText(textRect, int(flags) | Qt::TextSingleLine,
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
