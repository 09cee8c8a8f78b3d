/*
 * Paints a grid's cells and builds their looks through one routine, show(), which both paint
 * overloads and look() call; a null painter means the look alone is built. show() reads the
 * display, alignment, check-state and decoration roles in one multiData call and hands any cell
 * with a check state or decoration to QStyledItemDelegate. Otherwise it lays the text out, through
 * m_text where it can, then paints the panel through m_panels, the text and the focus frame.
 * m_text keeps only the last layout, so paintText() and describe() must follow layOut() for the
 * same cell.
 */
#include "clientshell/widgets/GridCellDelegate.h"

#include <QApplication>
#include <QPainter>

#include <cmath>

namespace {

QStyle *styleOf(const QStyleOptionViewItem &option)
{
    // An option without a widget falls back to the application's style.
    return option.widget ? option.widget->style() : QApplication::style();
}

// Digits with a sign, separators or a decimal point: a text that may not be cut.
bool isNumber(const QString &text)
{
    // A digit is required, so a text of separators alone, such as "-", is not a number, while "1
    // 234,5" is.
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
    // The glyphs take the pen's colour, so any pen that is not a plain solid line of a solid
    // colour is replaced, even when its colour matches.
    if (pen.style() != Qt::SolidLine || pen.brush().style() != Qt::SolidPattern || pen.color() != color)
        painter->setPen(color);
}

} // namespace

void GridCellDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    show(painter, option, index, nullptr);
}

void GridCellDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index,
                             QByteArray &look) const
{
    show(painter, option, index, &look);
}

void GridCellDelegate::look(const QStyleOptionViewItem &option, const QModelIndex &index, QByteArray &look) const
{
    show(nullptr, option, index, &look);
}

void GridCellDelegate::show(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index,
                            QByteArray *look) const
{
    // Emptied first, so every early return leaves an empty look: cells with a check box or image,
    // and cut numbers.
    if (look)
        look->resize(0);
    std::array<QModelRoleData, 4> roles{QModelRoleData(Qt::DisplayRole), QModelRoleData(Qt::TextAlignmentRole),
                                        QModelRoleData(Qt::CheckStateRole), QModelRoleData(Qt::DecorationRole)};
    // One call fills all four roles; their order in `roles` fixes the indices used below: 0
    // display, 1 alignment, 2 check state, 3 decoration.
    index.multiData(roles);
    if (roles[2].data().isValid() || roles[3].data().isValid()) {
        if (painter)
            QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    const QVariant &alignment = roles[1].data();
    const Text text = layOut(option, roles[0].data().toString(),
                             alignment.isValid() ? Qt::Alignment(alignment.toInt()) : option.displayAlignment);
    // A cut number gets no look, because painting it asks for its column to be widened, which
    // changes its pixels.
    if (look && text.numberCutWidth == 0)
        describe(option, text, *look);
    if (!painter)
        return;
    m_panels.draw(QStyle::PE_PanelItemViewItem, option, painter, option.widget);
    // Reported only while painting, never from look(); the text is still drawn cut in this paint.
    if (text.numberCutWidth > 0 && onNumberCut)
        onNumberCut(index.column(), text.numberCutWidth);
    paintText(painter, option, text);
    if (option.state & QStyle::State_HasFocus)
        paintFocus(painter, option);
}

GridCellDelegate::Text GridCellDelegate::layOut(const QStyleOptionViewItem &option, const QString &text,
                                                Qt::Alignment alignment) const
{
    Text laidOut;
    // Disabled unless enabled; an enabled cell is Normal in an active window and Inactive
    // otherwise.
    QPalette::ColorGroup group = QPalette::Disabled;
    if (option.state & QStyle::State_Enabled)
        group = option.state & QStyle::State_Active ? QPalette::Normal : QPalette::Inactive;
    laidOut.color = option.palette.color(group, option.state & QStyle::State_Selected ? QPalette::HighlightedText
                                                                                     : QPalette::Text);
    // The text keeps the focus frame's margin plus one pixel clear on each side; a metric of 2
    // makes the text rect 6 pixels narrower than the cell.
    const int margin = styleOf(option)->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, option.widget) + 1;
    laidOut.rect = option.rect.adjusted(margin, 0, -margin, 0);
    laidOut.text = text;
    laidOut.alignment = alignment;
    // m_text is used only for ElideRight, since it cuts text only at the end; any other mode is
    // drawn through drawText with elidedText.
    laidOut.latin = option.textElideMode == Qt::ElideRight && m_text.layOut(laidOut.rect, alignment, text, option.font);
    if (onNumberCut && isNumber(text)) {
        // Measured as drawn: a number is widened whenever its glyphs were cut.
        const qreal needed = laidOut.latin ? m_text.fullWidth() : option.fontMetrics.horizontalAdvance(text);
        if (needed > laidOut.rect.width())
            laidOut.numberCutWidth = int(std::ceil(needed)) + 2 * margin + 1;
    }
    return laidOut;
}

// Draws the text last laid out.
void GridCellDelegate::paintText(QPainter *painter, const QStyleOptionViewItem &option, const Text &text) const
{
    // The fast path sets no clip or font and saves no state. It needs text laid out by m_text
    // whose ink stays a pixel inside the cell, and the pen it sets stays on the painter for the
    // next cell.
    if (text.latin && m_text.inkWithin(option.rect)) {
        usePen(painter, text.color);
        m_text.paint(painter);
        return;
    }
    // Otherwise the painter is clipped to the whole cell rather than the text rect, and its state
    // is saved and restored around the drawing.
    painter->save();
    painter->setClipRect(option.rect);
    painter->setFont(option.font);
    painter->setPen(text.color);
    if (text.latin)
        m_text.paint(painter);
    else
        painter->drawText(text.rect, int(text.alignment) | Qt::TextSingleLine,
                          option.fontMetrics.elidedText(text.text, option.textElideMode, text.rect.width()));
    painter->restore();
}

// Everything the cell's pixels depend on besides the font and palette, whose changes
// repaint the whole view: its place and state, the text's colour, and the glyphs with
// their places (or, for text drawn the standard way, the text and how it is cut).
void GridCellDelegate::describe(const QStyleOptionViewItem &option, const Text &text, QByteArray &look) const
{
    // The eleven ints come first, so two looks are equal only if these match and the glyph or text
    // bytes after them match too.
    const int header[] = {option.rect.x(),
                          option.rect.y(),
                          option.rect.width(),
                          option.rect.height(),
                          int(option.state),
                          int(option.features),
                          int(option.palette.currentColorGroup()),
                          int(text.color.rgba()),
                          int(text.alignment),
                          int(option.textElideMode),
                          text.latin};
    look.append(reinterpret_cast<const char *>(header), sizeof header);
    if (text.latin)
        m_text.describe(look);
    else
        look.append(reinterpret_cast<const char *>(text.text.constData()), text.text.size() * qsizetype(sizeof(QChar)));
}

void GridCellDelegate::paintFocus(QPainter *painter, const QStyleOptionViewItem &option) const
{
    // The frame is Normal whenever the cell is enabled, whether or not the window is active.
    const QPalette::ColorGroup group = option.state & QStyle::State_Enabled ? QPalette::Normal : QPalette::Disabled;
    QStyleOptionFocusRect focus;
    // Only the QStyleOption part of the option is copied (rect, state, palette, direction); the
    // view item's own fields are dropped.
    focus.QStyleOption::operator=(option);
    focus.state |= QStyle::State_KeyboardFocusChange | QStyle::State_Item;
    // Selected cells give Highlight and others Window, the colour the frame is drawn over.
    focus.backgroundColor = option.palette.color(group, option.state & QStyle::State_Selected ? QPalette::Highlight
                                                                                             : QPalette::Window);
    styleOf(option)->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, painter, option.widget);
}
