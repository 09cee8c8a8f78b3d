#pragma once

#include <QHash>
#include <QPointer>
#include <QStyle>

class QPainter;
class QStyleOptionViewItem;
class QWidget;

// Paints the panels of an item view's cells (a row's and a cell's own) through the
// style, leaving out those of plain cells (neither selected, hovered nor alternate,
// without a background brush) when the style paints nothing there, as the common
// styles do: asking them costs more than painting a short text. What a style paints
// for a plain cell is found out once per panel and state, in a scratch image.
class ItemPanels
{
public:
    void draw(QStyle::PrimitiveElement panel, const QStyleOptionViewItem &option, QPainter *painter,
              const QWidget *widget);

private:
    bool paintsPlainCells(const QStyle *style, QStyle::PrimitiveElement panel, const QStyleOptionViewItem &option,
                          const QWidget *widget);

    QPointer<const QStyle> m_style;
    QHash<quint64, bool> m_paints; // by state and panel, for m_style
};
