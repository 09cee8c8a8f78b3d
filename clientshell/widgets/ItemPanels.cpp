/*
 * Draws item-view panels through the style, but skips plain cells whose panel a cached probe found
 * the style leaves blank. The probe results are kept per style, state and panel. When the style
 * changes, or the QPointer goes null because the style was destroyed, the cache is emptied.
 */
#include "clientshell/widgets/ItemPanels.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QStyleOptionViewItem>

namespace {

bool isPlain(const QStyleOptionViewItem &option)
{
    return !(option.state & (QStyle::State_Selected | QStyle::State_MouseOver))
           && !(option.features & QStyleOptionViewItem::Alternate) && option.backgroundBrush.style() == Qt::NoBrush;
}

} // namespace

void ItemPanels::draw(QStyle::PrimitiveElement panel, const QStyleOptionViewItem &option, QPainter *painter,
                      const QWidget *widget)
{
    const QStyle *style = widget ? widget->style() : QApplication::style();
    // A cell that is not plain is always drawn; a plain one is drawn only if the probe saw the
    // style paint.
    if (!isPlain(option) || paintsPlainCells(style, panel, option, widget))
        style->drawPrimitive(panel, &option, painter, widget);
}

bool ItemPanels::paintsPlainCells(const QStyle *style, QStyle::PrimitiveElement panel,
                                  const QStyleOptionViewItem &option, const QWidget *widget)
{
    if (m_style != style) {
        m_style = style;
        m_paints.clear();
    }
    // The state fills the high 32 bits and the panel the low 32 bits.
    const quint64 key = quint64(uint(option.state)) << 32 | uint(panel);
    const auto known = m_paints.constFind(key);
    if (known != m_paints.cend())
        return *known;
    // Any pixel the style changes on this transparent image counts as painting; the probe's rect
    // is moved so the panel lands inside it.
    QImage scratch(16, 16, QImage::Format_ARGB32_Premultiplied);
    scratch.fill(Qt::transparent);
    QImage untouched = scratch;
    QStyleOptionViewItem probe = option;
    probe.rect = scratch.rect();
    {
        QPainter painter(&scratch);
        style->drawPrimitive(panel, &probe, &painter, widget);
    }
    // `untouched` shares the blank pixels, and painting makes `scratch` detach from them, so the
    // comparison holds the image from before drawing.
    const bool paints = scratch != untouched;
    m_paints.insert(key, paints);
    return paints;
}
