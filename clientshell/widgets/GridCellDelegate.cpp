#include "clientshell/widgets/GridCellDelegate.h"

#include <QApplication>
#include <QPainter>

namespace {

QStyle *styleOf(const QStyleOptionViewItem &option)
{
    return option.widget ? option.widget->style() : QApplication::style();
}

} // namespace

void GridCellDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    if (index.data(Qt::CheckStateRole).isValid() || index.data(Qt::DecorationRole).isValid()) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    QStyle *style = styleOf(option);
    style->drawPrimitive(QStyle::PE_PanelItemViewItem, &option, painter, option.widget);

    const bool enabled = option.state & QStyle::State_Enabled;
    QPalette::ColorGroup group = enabled ? QPalette::Normal : QPalette::Disabled;
    if (enabled && !(option.state & QStyle::State_Active))
        group = QPalette::Inactive;
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, option.widget) + 1;
    const QRect textRect = option.rect.adjusted(margin, 0, -margin, 0);
    const QVariant alignment = index.data(Qt::TextAlignmentRole);
    const Qt::Alignment flags = alignment.isValid() ? Qt::Alignment(alignment.toInt()) : option.displayAlignment;
    const QString text = index.data(Qt::DisplayRole).toString();
    painter->save();
    painter->setClipRect(option.rect);
    painter->setFont(option.font);
    painter->setPen(option.palette.color(group, option.state & QStyle::State_Selected ? QPalette::HighlightedText
                                                                                       : QPalette::Text));
    if (!m_text.draw(painter, textRect, flags, text, option.font))
        painter->drawText(textRect, int(flags) | Qt::TextSingleLine,
                          option.fontMetrics.elidedText(text, option.textElideMode, textRect.width()));
    painter->restore();
    if (option.state & QStyle::State_HasFocus)
        paintFocus(painter, option, enabled ? QPalette::Normal : QPalette::Disabled);
}

void GridCellDelegate::paintFocus(QPainter *painter, const QStyleOptionViewItem &option, QPalette::ColorGroup group) const
{
    QStyleOptionFocusRect focus;
    focus.QStyleOption::operator=(option);
    focus.state |= QStyle::State_KeyboardFocusChange | QStyle::State_Item;
    focus.backgroundColor = option.palette.color(group, option.state & QStyle::State_Selected ? QPalette::Highlight
                                                                                             : QPalette::Window);
    styleOf(option)->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, painter, option.widget);
}
