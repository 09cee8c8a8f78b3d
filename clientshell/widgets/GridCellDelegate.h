#pragma once

#include "clientshell/widgets/ItemPanels.h"
#include "clientshell/widgets/LatinTextPainter.h"

#include <QStyledItemDelegate>

#include <array>
#include <functional>

// Paints a grid's cells. A cell of plain text (the bulk of a grid) is painted straight
// as the style paints a view item: its panel, its text on one line, aligned and cut
// short with an ellipsis, and the focus frame; one with a check box or an image is
// left to the standard delegate, which also handles the clicks on check boxes.
// A text whose glyphs stay inside the cell is drawn without a clip or a saved painter
// state: the painter keeps the text's pen for the next cell.
class GridCellDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;

    // Told when a number did not fit its column, with the width that shows it whole.
    std::function<void(int column, int width)> onNumberCut;

private:
    void paintText(QPainter *painter, const QStyleOptionViewItem &option, const QString &text,
                   Qt::Alignment alignment, int column) const;
    void paintFocus(QPainter *painter, const QStyleOptionViewItem &option) const;

    mutable LatinTextPainter m_text;
    mutable ItemPanels m_panels;
};
