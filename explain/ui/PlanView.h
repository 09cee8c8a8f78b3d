#pragma once

#include <QGraphicsView>
#include <QStringList>

class QGraphicsScene;
class QGraphicsSimpleTextItem;
class QMenu;
class TPlanHint;
class TPlanImage;
class TPlanStep;
class TSqlPlan;

// The "SQL Execution Plan" page: the plan drawn as a graph with its heading, the
// estimated completion time and the indexes considered; hovering a step shows its
// hint, a right click on a temporary index build offers "Create &index".
class PlanView : public QGraphicsView
{
    Q_OBJECT

public:
    explicit PlanView(QWidget *parent = nullptr);
    ~PlanView() override;

    void ShowPlan(const TSqlPlan *plan, const QString &OverallTime, const QStringList &MsgList, bool IdxInfo);
    void ClearPlan();

    int ActualWidth() const { return m_width; }
    int ActualHeight() const { return m_height; }
    // The step pictures in the order drawn.
    QList<TPlanImage *> stepImages() const;
    // The texts drawn, in order.
    QStringList texts() const;
    // The plan's heading, centred over the page whatever its width; null without a plan.
    const QGraphicsSimpleTextItem *heading() const { return m_heading; }
    TPlanHint *hint() const { return m_hint; }
    const TPlanStep *SelectedStep = nullptr;
    // Whether hints show every estimated time (SHOW TIME).
    bool showTime = false;

signals:
    void createIndexRequested();

protected:
    void mouseMoveEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void centreHeading();
    int AddText(const QString &text, bool bold, bool underline, int left, int top);
    void drawPictures(const class PlanLayout &layout);
    void drawJoinArrow(int index, int count, int x, int row, int joinRow);
    int drawIndexesConsidered(const QStringList &MsgList, int y);
    TPlanImage *imageAt(const QPoint &viewportPos) const;

    QGraphicsScene *m_scene;
    TPlanHint *m_hint;
    QMenu *m_indexPopup;
    QGraphicsSimpleTextItem *m_heading = nullptr;
    int m_width = 0;
    int m_height = 0;
};
