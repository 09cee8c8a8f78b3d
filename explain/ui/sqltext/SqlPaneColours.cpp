#include "explain/ui/sqltext/SqlPaneColours.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QScopedValueRollback>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>

#include <algorithm>

namespace {

// Ranges applied at once: a few milliseconds of the window's time.
constexpr qsizetype SliceRanges = 4000;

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

// Colours only what changes when `onlyChanges`: worth it for the few ranges of a
// keystroke, while a whole text changes nearly everywhere and may lie in one paragraph
// whose every fragment the check would walk.
void merge(QTextCursor &cursor, const SqlColouring::Range &range, const QTextCharFormat &format, bool onlyChanges)
{
    if (onlyChanges && alreadyLooks(*cursor.document(), range.start, range.start + range.length, format))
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
    m_slices.setInterval(0);
    connect(&m_slices, &QTimer::timeout, this, &SqlPaneColours::applySlice);
    connect(m_pane->document(), &QTextDocument::contentsChange, this, &SqlPaneColours::noteChange);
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
                           bool wholeText)
{
    const QScopedValueRollback applying(m_applying, true);
    QTextCursor cursor(m_pane->document());
    if (wholeText && m_joinUndo)
        cursor.joinPreviousEditBlock();
    else
        cursor.beginEditBlock();
    QTextCharFormat statement;
    if (wholeText)
        statement.setForeground(colour(SqlColouring::Colour::Black));
    statement.setFontWeight(QFont::Bold);
    for (const SqlColouring::Range &range : bold)
        merge(cursor, range, statement, !wholeText);
    for (const SqlColouring::Range &range : words) {
        QTextCharFormat word;
        word.setForeground(colour(range.colour));
        merge(cursor, range, word, !wholeText);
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
    m_slices.stop();
    m_changedFrom = 0;
    m_colouredTo = 0;
    m_joinUndo = false;
    applySlice();
}

// Reads the text again and colours it from where it changed, or from the start.
void SqlPaneColours::readAgain()
{
    const QString text = m_pane->toPlainText();
    m_pending = SqlColouring::statements(text);
    m_textLength = int(text.size());
    m_colouredTo = qMin(m_colouredTo, m_changedFrom);
    const auto endsAfter = [this](const SqlColouring::Range &range) {
        return range.start + range.length > m_colouredTo;
    };
    m_nextBold = std::find_if(m_pending.bold.cbegin(), m_pending.bold.cend(), endsAfter) - m_pending.bold.cbegin();
    m_nextWord = std::find_if(m_pending.words.cbegin(), m_pending.words.cend(), endsAfter) - m_pending.words.cbegin();
    m_changedFrom = -1;
}

// The ranges of the next slice of the text, cut where its last word ends: bold ranges
// clipped to the slice, so that no later slice makes a coloured word black again.
void SqlPaneColours::applySlice()
{
    if (m_changedFrom >= 0)
        readAgain();
    const qsizetype lastWord = qMin(m_nextWord + SliceRanges, m_pending.words.size());
    const int to = lastWord < m_pending.words.size() ? m_pending.words.at(lastWord).start : m_textLength;
    QList<SqlColouring::Range> bold;
    for (; m_nextBold < m_pending.bold.size(); ++m_nextBold) {
        const SqlColouring::Range &range = m_pending.bold.at(m_nextBold);
        if (range.start >= to)
            break;
        const int start = qMax(range.start, m_colouredTo);
        const int end = qMin(range.start + range.length, to);
        if (end > start)
            bold << SqlColouring::Range{start, end - start, SqlColouring::Colour::Black};
        if (range.start + range.length > to)
            break;
    }
    const QList<SqlColouring::Range> words = m_pending.words.mid(m_nextWord, lastWord - m_nextWord);
    m_nextWord = lastWord;
    m_colouredTo = to;
    apply(bold, words, true);
    m_joinUndo = true;
    if (m_nextWord < m_pending.words.size() || m_nextBold < m_pending.bold.size()) {
        m_slices.start();
        return;
    }
    m_slices.stop();
    m_pending = {};
    m_joinUndo = false;
    setInsertionFormat(false);
    emit colouredAll();
}

void SqlPaneColours::noteChange(int position, int removed, int added)
{
    if (m_applying || !m_slices.isActive())
        return;
    // A text put in place of the whole one is not the text asked to be coloured.
    if (position == 0 && removed >= m_textLength) {
        m_slices.stop();
        m_pending = {};
        return;
    }
    m_textLength += added - removed;
    m_joinUndo = false;
    m_changedFrom = m_changedFrom < 0 ? position : qMin(m_changedFrom, position);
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
