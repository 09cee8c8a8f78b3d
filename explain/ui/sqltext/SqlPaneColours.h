#pragma once

#include "explain/ui/sqltext/SqlColouring.h"

#include <QObject>
#include <QTimer>

#include <functional>

class QKeyEvent;
class QTextEdit;

// Colours the explain window's SQL pane: whole texts after an import, pasted text, and
// the words around the caret as the user types. The ranges come from SqlColouring in
// one pass; they are applied through a cursor of its own, so the user's selection and
// scroll position stay where they were. A whole text is coloured from its start, a
// slice of ranges at a time: the first slice at once, the others as the event loop
// turns, so a long text never holds the window still. Text changed meanwhile is read
// again and coloured from the change on; the slices are one step of undo.
class SqlPaneColours : public QObject
{
    Q_OBJECT

public:
    // `syntaxColor` says whether typing and pasting colour (the window's setting).
    SqlPaneColours(QTextEdit *pane, std::function<bool()> syntaxColor);

    void ColorCode(int start, int stop); // 1-based text positions
    void ColorCodeAll();
    void HiddenClick(); // paste
    void SQLTextKeyUp(const QKeyEvent &key);

    static QColor colour(SqlColouring::Colour colour);

    // Whether slices of a whole-text colouring are still to be applied.
    bool isColouring() const { return m_slices.isActive(); }

signals:
    // The last slice of a whole-text colouring was applied.
    void colouredAll();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // A whole text's statements are also made black (a typed character is only made
    // bold), and its ranges are applied without first checking what they change.
    void apply(const QList<SqlColouring::Range> &bold, const QList<SqlColouring::Range> &words, bool wholeText);
    void setInsertionFormat(bool bold);
    void applySlice();
    void readAgain();
    void noteChange(int position, int removed, int added);

    QTextEdit *m_pane;
    std::function<bool()> m_syntaxColor;
    bool m_applying = false;

    // The whole-text colouring under way: its ranges, the first of each not yet
    // applied, and where the text is coloured up to.
    SqlColouring::Statements m_pending;
    qsizetype m_nextBold = 0;
    qsizetype m_nextWord = 0;
    int m_colouredTo = 0;
    int m_textLength = 0;
    int m_changedFrom = -1; // where the text first changed since it was read; -1 unchanged
    bool m_joinUndo = false;
    QTimer m_slices;
};
