/*
 * Shows one button whose icon and caption mirror YKCONFIG property 83, read with a query. A click
 * writes the opposite value and calls Refresh, which reads the property back, redraws the button
 * and enables or disables the grid. m_on holds the last value read; the caption is derived from
 * it, and applyToGrid decides from the caption. The grid is switched only while the widget is
 * shown and is enabled again when it is hidden.
 */
#include "indextools/autodba/actions/TOffSwitch.h"

#include "clientshell/widgets/TBsDataGrid.h"
#include "hostaccess/TBsResults.h"
#include "platform/Application.h"
#include "hostaccess/HostQuery.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>

namespace {

// A toggle switch seen from the front: a rounded slot with the lever at the left on
// a grey slot while off, at the right on a green slot while on.
QIcon switchPicture(bool on)
{
    // The 32×32 canvas matches the button's icon size set in the constructor.
    QPixmap picture(32, 32);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::darkGray, 1.5));
    painter.setBrush(on ? QColor(0x2E, 0xA0, 0x43) : QColor(0xB8, 0xB8, 0xB8));
    // A 28×16 slot with radius 8 gives fully rounded ends.
    painter.drawRoundedRect(QRectF(2, 8, 28, 16), 8, 8);
    painter.setPen(QPen(Qt::darkGray, 1));
    painter.setBrush(Qt::white);
    // The 12-pixel lever sits at x 4 when off and at x 16 when on; the label is drawn in the other
    // 12-pixel box, so it never overlaps the lever.
    painter.drawEllipse(QRectF(on ? 16 : 4, 10, 12, 12));
    // The state printed on the slot, away from the lever.
    painter.setPen(on ? Qt::white : Qt::black);
    QFont font = painter.font();
    font.setPixelSize(7);
    font.setBold(true);
    painter.setFont(font);
    painter.drawText(QRectF(on ? 4 : 16, 10, 12, 12), Qt::AlignCenter, on ? QStringLiteral("I") : QStringLiteral("O"));
    return QIcon(picture);
}

} // namespace

TOffSwitch::TOffSwitch(QWidget *owner, TBsDataGrid *grid, TBsComm *connection)
    : QWidget(owner)
    , AutoDbaGrid(grid)
    , ImageList1{switchPicture(false), switchPicture(true)}
    , m_connection(connection)
{
    setObjectName(QStringLiteral("TOffSwitch"));
    setWindowTitle(QStringLiteral("Set permissions that control automatic execution of advice"));
    auto *layout = new QHBoxLayout(this);
    BitBtn1 = new QPushButton;
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setToolTip(QStringLiteral("Click the button"));
    BitBtn1->setIconSize(QSize(32, 32));
    // Right-to-left direction puts the icon after the caption.
    BitBtn1->setLayoutDirection(Qt::RightToLeft);
    QFont bold = BitBtn1->font();
    bold.setBold(true);
    BitBtn1->setFont(bold);
    layout->addWidget(BitBtn1);
    layout->addStretch();
    connect(BitBtn1, &QPushButton::clicked, this, &TOffSwitch::Image1Click);
    // Only the button is set up here; the grid is first changed in showEvent.
    m_on = GetBigSwitchPermissionSetting();
    RefreshOffSwitch();
}

QString TOffSwitch::enableCaption()
{
    return QStringLiteral("Enable permissions");
}

QString TOffSwitch::disableCaption()
{
    return QStringLiteral("Disable permissions");
}

bool TOffSwitch::GetBigSwitchPermissionSetting()
{
    const auto rows
        = HostQuery::select(m_connection, QStringLiteral("SELECT CVALUE FROM YKCONFIG WHERE CPROPERTY = 83"));
    // No row, or any value other than "*YES" (such as "*NO"), reads as off.
    return rows->rowCount() > 0 && rows->GetValue(QStringLiteral("CVALUE"), 0) == QLatin1String("*YES");
}

void TOffSwitch::RefreshOffSwitch()
{
    BitBtn1->setIcon(ImageList1.at(m_on ? 1 : 0));
    // The caption names what a click will do, so "Disable permissions" appears while the switch is
    // on.
    BitBtn1->setText(m_on ? disableCaption() : enableCaption());
}

void TOffSwitch::applyToGrid()
{
    if (AutoDbaGrid)
        AutoDbaGrid->setEnabled(BitBtn1->text() != enableCaption());
}

void TOffSwitch::Refresh()
{
    m_on = GetBigSwitchPermissionSetting();
    RefreshOffSwitch();
    applyToGrid();
}

void TOffSwitch::Image1Click()
{
    // The value written is the opposite of the last state read, not of what the button shows.
    const QString value = m_on ? QStringLiteral("*NO") : QStringLiteral("*YES");
    // The busy cursor lasts through both the update and the read-back in Refresh.
    const Application::BusyCursor busy;
    HostQuery::execute(m_connection, {QStringLiteral("UPDATE YKCONFIG SET CVALUE = '") + value
                                      + QStringLiteral("' WHERE CPROPERTY = 83")});
    // Reading back instead of flipping m_on keeps the button on the host's value even when the
    // update did not take effect.
    Refresh();
}

void TOffSwitch::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    applyToGrid();
}

void TOffSwitch::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // Re-enabling on hide leaves the grid usable for views that do not show the switch.
    if (AutoDbaGrid)
        AutoDbaGrid->setEnabled(true);
}
