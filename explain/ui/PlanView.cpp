/*
 * Draws one plan into a graphics scene and answers the mouse over it. ShowPlan writes the heading,
 * lets PlanLayout place the pictures starting from the extent reached so far, adds each as a
 * TPlanImage or a join path, then writes the completion time and, when asked, the indexes
 * considered; m_width and m_height grow with every left-aligned item and end as the scrollable
 * area. ShowPlan only adds to the scene, so ClearPlan is what removes an earlier plan. Hovering a
 * step picture drives the TPlanHint, a click stores SelectedStep, and a right click on an index
 * build opens the popup whose action emits createIndexRequested.
 */
#include "explain/ui/PlanView.h"

#include "explain/display/PlanHintText.h"
#include "explain/display/PlanLayout.h"
#include "explain/model/TIndexBuild.h"
#include "explain/model/TSqlPlan.h"
#include "explain/ui/PlanPictures.h"
#include "explain/ui/TPlanHint.h"
#include "explain/ui/TPlanImage.h"

#include <QContextMenuEvent>
#include <QGraphicsPathItem>
#include <QGraphicsScene>
#include <QGraphicsSimpleTextItem>
#include <QMenu>
#include <QMouseEvent>

PlanView::PlanView(QWidget *parent)
    : QGraphicsView(parent)
    , m_scene(new QGraphicsScene(this))
    , m_hint(new TPlanHint(this))
    , m_indexPopup(new QMenu(this))
{
    setObjectName(QStringLiteral("PlanWindow"));
    setScene(m_scene);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setBackgroundBrush(palette().base());
    // Tracking delivers mouseMoveEvent without a button held, which the hover hint depends on.
    setMouseTracking(true);
    m_indexPopup->setObjectName(QStringLiteral("PlanPopupIndex"));
    m_indexPopup->addAction(QStringLiteral("Create &index"), this, &PlanView::createIndexRequested);
}

PlanView::~PlanView() = default;

void PlanView::ClearPlan()
{
    // The hint is hidden and its Step dropped first, so it no longer shows or points to a step of
    // the outgoing plan.
    m_hint->ActivateHintData({}, nullptr, false);
    m_scene->clear();
    // clear() deletes the heading item too, so the pointer is reset here; centreHeading tests it
    // for null.
    m_heading = nullptr;
    m_scene->setSceneRect(QRectF());
    setSceneRect(QRectF());
    SelectedStep = nullptr;
    m_width = 0;
    m_height = 0;
}

// Returns the y for the next line, the label's top plus its height plus 6: a label 15 high at top
// 2 returns 23. Left-aligned labels also widen m_width to their right edge plus 10 and m_height to
// their bottom plus 16.
int PlanView::AddText(const QString &text, bool bold, bool underline, int left, int top)
{
    auto *label = m_scene->addSimpleText(text);
    QFont font = this->font();
    font.setBold(bold);
    font.setUnderline(underline);
    label->setFont(font);
    const QRectF size = label->boundingRect();
    // The heading is recognised by its text alone: it is centred in the viewport instead of placed
    // at left, and it does not count into m_width or m_height.
    if (text == QLatin1String("Query Summary")) {
        m_heading = label;
        label->setY(top);
        centreHeading();
        return top + int(size.height()) + 6;
    }
    label->setPos(left, top);
    m_width = std::max(m_width, left + int(size.width()) + 10);
    m_height = std::max(m_height, top + int(size.height()) + 16);
    return top + int(size.height()) + 6;
}

void PlanView::centreHeading()
{
    if (m_heading)
        m_heading->setX((viewport()->width() - m_heading->boundingRect().width()) / 2);
}

void PlanView::resizeEvent(QResizeEvent *event)
{
    QGraphicsView::resizeEvent(event);
    centreHeading();
}

void PlanView::ShowPlan(const TSqlPlan *plan, const QString &OverallTime, const QStringList &MsgList, bool IdxInfo)
{
    // With no plan nothing is drawn, and whatever the scene holds stays.
    if (!plan)
        return;
    // The extra 12 leaves a gap between the heading and the first pictures.
    int y = AddText(QStringLiteral("Query Summary"), true, true, 2, 2) + 12;
    PlanLayout layout;
    // The layout starts from the extent the text has reached and widens it with every picture it
    // places.
    layout.ActualWidth = m_width;
    layout.ActualHeight = m_height;
    layout.ShowSubPlan(plan, 10, y);
    drawPictures(layout);
    m_width = layout.ActualWidth;
    m_height = layout.ActualHeight;
    // The completion time starts 32 pixels below the drawing's bottom.
    y = m_height + 32;
    AddText(QStringLiteral("Estimated completion time: "), true, false, 2, y);
    // The value sits at a fixed x of 200 on its label's line, and the next y comes from the
    // value's height.
    y = AddText(OverallTime, false, false, 200, y);
    if (IdxInfo)
        drawIndexesConsidered(MsgList, y);
    // The scene indexes its pictures in a square, cut as often across as down: over
    // the drawing's own area, a long chain far wider than high lay in slivers a pixel
    // high, each picture in hundreds of them, and a chain of 800,000 pictures took
    // 20 s and gigabytes to index before its first paint. The view scrolls over the
    // drawing alone.
    const int side = std::max(m_width, m_height);
    m_scene->setSceneRect(0, 0, side, side);
    setSceneRect(0, 0, m_width, m_height);
}

int PlanView::drawIndexesConsidered(const QStringList &MsgList, int y)
{
    // With no considered files the heading is skipped and y comes back unchanged.
    const QList<PlanHintText::ConsideredFile> files = PlanHintText::indexesConsidered(MsgList);
    if (!files.isEmpty())
        y = AddText(QStringLiteral("Indexes considered:"), true, false, 2, y) + 6;
    for (const PlanHintText::ConsideredFile &file : files) {
        AddText(file.file, false, false, 10, y);
        for (const auto &[name, reason] : file.indexes) {
            AddText(name, false, false, 160, y);
            // Reasons start at 320 and move right by 4 pixels per character for names longer than
            // 21: a 25-character name puts its reason at 420.
            y = AddText(reason, false, false, 320 + (name.size() > 21 ? 4 * int(name.size()) : 0), y);
        }
        y += 6;
        // A file whose search timed out gets an extra "..." row after its indexes.
        if (file.timedOut) {
            AddText(QStringLiteral("..."), false, false, 160, y);
            y = AddText(QStringLiteral("The optimizer timed-out.  Additional indexes exist but it is too expensive "
                                       "too consider any more alternatives."),
                        false, false, 320, y);
        }
    }
    return y;
}

void PlanView::drawPictures(const PlanLayout &layout)
{
    // Pictures are drawn at the screen's pixel ratio; the arrow and plus are made once per call
    // and shared by every image that shows them.
    const qreal scale = devicePixelRatioF();
    const QPixmap arrow = PlanPictures::arrow(scale);
    const QPixmap plus = PlanPictures::plus(scale);
    for (const PlanPicture &picture : layout.pictures()) {
        TPlanImage *image = nullptr;
        switch (picture.kind) {
        case PlanPicture::Kind::Step:
            image = new TPlanImage(PlanPictures::stepPicture(picture.step->Icon(), picture.step->Operation(),
                                                             QColor(picture.step->Color), scale),
                                   picture.step);
            break;
        case PlanPicture::Kind::Arrow:
            image = new TPlanImage(arrow, nullptr);
            break;
        case PlanPicture::Kind::Plus:
            image = new TPlanImage(plus, nullptr);
            break;
        case PlanPicture::Kind::JoinArrow:
            // Join arrows are path items positioned inside drawJoinArrow, so they skip the common
            // placement below.
            drawJoinArrow(picture.index, picture.count, picture.x, picture.row, picture.joinRow);
            continue;
        }
        // picture.row serves as the y coordinate.
        image->setPos(picture.x, picture.row);
        m_scene->addItem(image);
    }
}

// A bent navy arrow from a joined chain's first picture (right, at joinRow) into the
// right side of its join's picture (left, at row); the ends of several arrows spread
// along the join picture's side.
void PlanView::drawJoinArrow(int index, int count, int x, int row, int joinRow)
{
    // Trace with count 3, index 1, row 0, joinRow 200: off = 32 / 4 * 1 + 4 = 12, height 280,
    // below is true, y0 = 216 and y1 = 12; placed at (x, 0), the path runs from (x + 64, 216), 16
    // below the chain's row, to (x, 12) on the join picture.
    int off = (32 / (count + 1)) * index;
    // Moves the end 4 pixels toward the side the arrow comes from: up when the chain lies above
    // the join, down when below.
    off += joinRow < row ? -4 : 4;
    const int height = std::abs(row - joinRow) + 80;
    const bool below = joinRow > row;
    const int y0 = below ? height - 64 : 16;
    const int y1 = below ? off : height - 80 + off;
    QPainterPath path(QPointF(64, y0));
    path.lineTo(0, y1);
    // The arrowhead is two 8-unit strokes from the end point, one vertical toward the chain's side
    // and one to the right.
    path.lineTo(0, below ? y1 + 8 : y1 - 8);
    path.moveTo(0, y1);
    path.lineTo(8, y1);
    auto *item = m_scene->addPath(path, QPen(QColor(0, 0, 0x80), 2));
    item->setPos(x, std::min(row, joinRow));
}

QList<TPlanImage *> PlanView::stepImages() const
{
    QList<TPlanImage *> images;
    const QList<QGraphicsItem *> items = m_scene->items(Qt::AscendingOrder);
    for (QGraphicsItem *item : items) {
        auto *image = dynamic_cast<TPlanImage *>(item);
        // Arrow and plus images carry a null Step and are left out.
        if (image && image->Step)
            images << image;
    }
    return images;
}

QStringList PlanView::texts() const
{
    QStringList list;
    for (QGraphicsItem *item : m_scene->items(Qt::AscendingOrder)) {
        if (auto *text = dynamic_cast<QGraphicsSimpleTextItem *>(item))
            list << text->text();
    }
    return list;
}

TPlanImage *PlanView::imageAt(const QPoint &viewportPos) const
{
    // items() at a point lists the topmost item first, so the first TPlanImage found is the one on
    // top; paths and texts are passed over.
    for (QGraphicsItem *item : items(viewportPos)) {
        if (auto *image = dynamic_cast<TPlanImage *>(item))
            return image;
    }
    return nullptr;
}

void PlanView::mouseMoveEvent(QMouseEvent *event)
{
    const TPlanImage *image = imageAt(event->position().toPoint());
    const TPlanStep *step = image ? image->Step : nullptr;
    // The hint is refreshed only when the step under the mouse changes, or when it is the same
    // step but the hint was hidden, for example by its event filter; moving within one picture
    // leaves it in place. Moving onto empty space passes a null step, which hides it.
    if (step != m_hint->Step || (step && !m_hint->isVisible()))
        m_hint->ActivateHintData(event->globalPosition().toPoint(), step, showTime);
    QGraphicsView::mouseMoveEvent(event);
}

void PlanView::leaveEvent(QEvent *event)
{
    m_hint->ActivateHintData({}, nullptr, false);
    QGraphicsView::leaveEvent(event);
}

void PlanView::mousePressEvent(QMouseEvent *event)
{
    // Clicks on arrows, plus signs or empty space leave SelectedStep as it was.
    if (const TPlanImage *image = imageAt(event->position().toPoint()); image && image->Step)
        SelectedStep = image->Step;
    QGraphicsView::mousePressEvent(event);
}

void PlanView::contextMenuEvent(QContextMenuEvent *event)
{
    const TPlanImage *image = imageAt(event->pos());
    // Only steps for which isA<TIndexBuild> holds get the popup; anywhere else no menu opens and
    // SelectedStep is kept.
    if (!image || !isA<TIndexBuild>(image->Step))
        return;
    // Set before the popup opens so a handler of createIndexRequested can read which build was
    // chosen.
    SelectedStep = image->Step;
    m_indexPopup->popup(event->globalPos());
}
