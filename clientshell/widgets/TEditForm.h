#pragma once

#include <QDialog>

class QPlainTextEdit;

// "Cell content": a small stay-on-top box that shows the text gathered from a grid's
// cells, read-only.
class TEditForm : public QDialog
{
    Q_OBJECT

public:
    explicit TEditForm(QWidget *parent = nullptr);

    QPlainTextEdit *Memo() const { return m_memo; }
    // Shows the text and fits the box to it: `width` wide, one text line per line.
    void showText(const QString &text, int width);

private:
    QPlainTextEdit *m_memo;
};
