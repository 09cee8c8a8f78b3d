#pragma once

#include <QWidget>

class TPlanStep;

// The hint of a plan step: its kind in the step's colour, its description and its
// facts. It only reads the step: showing it changes nothing in the plan.
class TPlanHint : public QWidget
{
    Q_OBJECT

public:
    explicit TPlanHint(QWidget *parent = nullptr);

    void ActivateHintData(const QPoint &globalPos, const TPlanStep *step, bool showTime);
    const TPlanStep *Step = nullptr;
    // The hint's size for a step: the step's own, or for a plain join by its lines.
    static QSize CalcHintRect(const TPlanStep &step);

protected:
    void paintEvent(QPaintEvent *event) override;
    // While it shows, the hint watches the application: a window or pop-up menu that
    // opens, or the plan's window losing the focus, hides it, so that it never covers
    // a dialog's buttons.
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Paints the step's texts (or only measures them without a painter); returns
    // the bottom of the last line.
    int drawStep(QPainter *painter, int width) const;
    void drawText(QPainter *painter, const QFont &font, int x, int y, const QString &text) const;
    // Word-wrapped in area; returns the height the text takes.
    int drawWrapped(QPainter *painter, const QRect &area, const QString &text) const;

    bool m_showTime = false;
};
