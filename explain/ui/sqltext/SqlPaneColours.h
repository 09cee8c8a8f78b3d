#pragma once

#include "explain/ui/sqltext/SqlColouring.h"

#include <QObject>

#include <functional>

class QKeyEvent;
class QTextEdit;

// Colours the explain window's SQL pane: whole texts after an import, pasted text, and
// the words around the caret as the user types. The ranges come from SqlColouring in
// one pass; they are applied in one edit of the document, through a cursor of its own,
// so the user's selection and scroll position stay where they were.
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

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Statements are also made black; a typed character only bold.
    void apply(const QList<SqlColouring::Range> &bold, const QList<SqlColouring::Range> &words, bool blackBold);
    void setInsertionFormat(bool bold);

    QTextEdit *m_pane;
    std::function<bool()> m_syntaxColor;
};
