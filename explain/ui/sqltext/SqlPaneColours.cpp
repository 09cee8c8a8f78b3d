#include "explain/ui/sqltext/SqlPaneColours.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>

namespace {

// Keys that move or delete rather than type.
bool isQuietKey(int key)
{
    switch (key) {
    case Qt::Key_Shift:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Home:
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
        return true;
    default:
        return false;
    }
}

bool isQuietModifier(Qt::KeyboardModifiers modifiers)
{
    modifiers &= ~Qt::KeypadModifier;
    return modifiers == Qt::ShiftModifier || modifiers == Qt::ControlModifier || modifiers == Qt::AltModifier;
}

bool isPasteKey(const QKeyEvent &key)
{
    return key.matches(QKeySequence::Paste)
           || (key.key() == Qt::Key_Insert && key.modifiers() == Qt::ShiftModifier);
}

// Whether the text of [start, end) already looks as `format` asks (colour, and weight
// when it sets one). Changing nothing still costs the document a new layout of the
// paragraph, which for a long statement on one line is most of a keystroke's time.
bool alreadyLooks(const QTextDocument &document, int start, int end, const QTextCharFormat &format)
{
    const QTextBlock block = document.findBlock(start);
    if (!block.isValid() || end > block.position() + block.length() - 1)
        return false;
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        if (fragment.position() + fragment.length() <= start)
            continue;
        if (fragment.position() >= end)
            break;
        const QTextCharFormat has = fragment.charFormat();
        if (format.hasProperty(QTextFormat::ForegroundBrush) && has.foreground().color() != format.foreground().color())
            return false;
        if (format.hasProperty(QTextFormat::FontWeight) && has.fontWeight() != format.fontWeight())
            return false;
    }
    return true;
}

void merge(QTextCursor &cursor, const SqlColouring::Range &range, const QTextCharFormat &format)
{
    if (alreadyLooks(*cursor.document(), range.start, range.start + range.length, format))
        return;
    cursor.setPosition(range.start);
    cursor.setPosition(range.start + range.length, QTextCursor::KeepAnchor);
    cursor.mergeCharFormat(format);
}

} // namespace

SqlPaneColours::SqlPaneColours(QTextEdit *pane, std::function<bool()> syntaxColor)
    : QObject(pane)
    , m_pane(pane)
    , m_syntaxColor(std::move(syntaxColor))
{
    m_pane->installEventFilter(this);
}

QColor SqlPaneColours::colour(SqlColouring::Colour colour)
{
    switch (colour) {
    case SqlColouring::Colour::Blue:
        return QColor(0x00, 0x00, 0xFF);
    case SqlColouring::Colour::Red:
        return QColor(0xFF, 0x00, 0x00);
    case SqlColouring::Colour::Maroon:
        return QColor(0x80, 0x00, 0x00);
    case SqlColouring::Colour::Black:
        break;
    }
    return QColor(0x00, 0x00, 0x00);
}

bool SqlPaneColours::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_pane && event->type() == QEvent::KeyPress && isPasteKey(*static_cast<QKeyEvent *>(event))) {
        HiddenClick();
        return true;
    }
    if (watched == m_pane && event->type() == QEvent::KeyRelease)
        SQLTextKeyUp(*static_cast<QKeyEvent *>(event));
    return QObject::eventFilter(watched, event);
}

void SqlPaneColours::apply(const QList<SqlColouring::Range> &bold, const QList<SqlColouring::Range> &words,
                           bool blackBold)
{
    QTextCursor cursor(m_pane->document());
    cursor.beginEditBlock();
    QTextCharFormat statement;
    if (blackBold)
        statement.setForeground(colour(SqlColouring::Colour::Black));
    statement.setFontWeight(QFont::Bold);
    for (const SqlColouring::Range &range : bold)
        merge(cursor, range, statement);
    for (const SqlColouring::Range &range : words) {
        QTextCharFormat word;
        word.setForeground(colour(range.colour));
        merge(cursor, range, word);
    }
    cursor.endEditBlock();
}

void SqlPaneColours::setInsertionFormat(bool bold)
{
    QTextCharFormat format;
    format.setForeground(colour(SqlColouring::Colour::Black));
    format.setFontWeight(bold ? QFont::Bold : QFont::Normal);
    m_pane->mergeCurrentCharFormat(format);
}

void SqlPaneColours::ColorCode(int start, int stop)
{
    apply({}, SqlColouring::words(m_pane->toPlainText(), start, stop), false);
    setInsertionFormat(false);
}

void SqlPaneColours::ColorCodeAll()
{
    const SqlColouring::Statements ranges = SqlColouring::statements(m_pane->toPlainText());
    apply(ranges.bold, ranges.words, true);
    setInsertionFormat(false);
}

void SqlPaneColours::HiddenClick()
{
    const QString text = QApplication::clipboard()->text();
    if (text.isEmpty())
        return;
    QTextCursor cursor = m_pane->textCursor();
    const int start = cursor.selectionStart();
    cursor.insertText(text);
    const int end = cursor.position();
    cursor.setPosition(start);
    cursor.setPosition(end, QTextCursor::KeepAnchor);
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    cursor.mergeCharFormat(bold);
    if (m_syntaxColor()) {
        ColorCode(start, end);
        cursor.setPosition(start);
    }
    m_pane->setTextCursor(cursor);
}

void SqlPaneColours::SQLTextKeyUp(const QKeyEvent &key)
{
    if (isQuietModifier(key.modifiers()) || isQuietKey(key.key()) || !m_syntaxColor())
        return;
    const int caret = m_pane->textCursor().selectionStart();
    const QString text = m_pane->toPlainText();
    const SqlColouring::Keystroke stroke = SqlColouring::keystroke(text, caret);
    if (!stroke.colours)
        return;
    // The typed text keeps the boldness it had for what is typed next.
    QTextCursor before(m_pane->document());
    before.setPosition(stroke.bold.start + stroke.bold.length);
    const bool wasBold = before.charFormat().fontWeight() >= QFont::Bold;
    apply({stroke.bold}, SqlColouring::words(text, stroke.start, stroke.stop), false);
    setInsertionFormat(wasBold);
}
