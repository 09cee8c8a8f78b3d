#pragma once

#include "clientshell/widgets/ItemPanels.h"
#include "clientshell/widgets/LatinTextPainter.h"

#include <QByteArray>
#include <QStyledItemDelegate>

#include <array>
#include <functional>

// Paints a grid's cells. A cell of plain text (the bulk of a grid) is painted straight
// as the style paints a view item: its panel, its text on one line, aligned and cut
// short with an ellipsis, and the focus frame; one with a check box or an image is
// left to the standard delegate, which also handles the clicks on check boxes.
// A text whose glyphs stay inside the cell is drawn without a clip or a saved painter
// state: the painter keeps the text's pen for the next cell.
// A plain cell's look (its place, state, colours and glyphs, as bytes) tells a view
// whether new data would change its pixels: cells of equal looks are painted alike.
class GridCellDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    // The same, and `look` set to the cell's look.
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index,
               QByteArray &look) const;
    // The look painting the cell would give it, without painting. Empty for a cell
    // whose pixels cannot be told beforehand: one with a check box or an image, and a
    // number cut short (its paint widens its column).
    void look(const QStyleOptionViewItem &option, const QModelIndex &index, QByteArray &look) const;

    // Told when a number did not fit its column, with the width that shows it whole.
    std::function<void(int column, int width)> onNumberCut;

private:
    // A plain cell's text laid out in it.
    struct Text
    {
        QRect rect;
        QColor color;
        QString text;
        Qt::Alignment alignment;
        bool latin = false; // laid out by m_text
        int numberCutWidth = 0; // the width that shows a cut number whole, else 0
    };

    // Paints when `painter` is set; describes the look into `look` when it is set.
    void show(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index, QByteArray *look) const;
    Text layOut(const QStyleOptionViewItem &option, const QString &text, Qt::Alignment alignment) const;
    void paintText(QPainter *painter, const QStyleOptionViewItem &option, const Text &text) const;
    void paintFocus(QPainter *painter, const QStyleOptionViewItem &option) const;
    void describe(const QStyleOptionViewItem &option, const Text &text, QByteArray &look) const;

    mutable LatinTextPainter m_text;
    mutable ItemPanels m_panels;
};
