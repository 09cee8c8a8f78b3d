#include "indextools/autodba/actions/TOffSwitch.h"

#include "clientshell/widgets/TBsDataGrid.h"
#include "hostaccess/TBsResults.h"
#include "platform/Application.h"
#include "usage/profiles/HostQuery.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>

namespace {

QIcon lamp(const QColor &colour)
{
    QPixmap picture(32, 32);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(colour);
    painter.setPen(Qt::black);
    painter.drawEllipse(4, 4, 24, 24);
    return QIcon(picture);
}

} // namespace

TOffSwitch::TOffSwitch(QWidget *owner, TBsDataGrid *grid)
    : QWidget(owner)
    , AutoDbaGrid(grid)
    , ImageList1{lamp(Qt::red), lamp(Qt::green)}
{
    setObjectName(QStringLiteral("TOffSwitch"));
    setWindowTitle(QStringLiteral("Set permissions that control automatic execution of advice"));
    auto *layout = new QHBoxLayout(this);
    BitBtn1 = new QPushButton;
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setToolTip(QStringLiteral("Click the button"));
    BitBtn1->setIconSize(QSize(32, 32));
    BitBtn1->setLayoutDirection(Qt::RightToLeft);
    QFont bold = BitBtn1->font();
    bold.setBold(true);
    BitBtn1->setFont(bold);
    layout->addWidget(BitBtn1);
    layout->addStretch();
    connect(BitBtn1, &QPushButton::clicked, this, &TOffSwitch::Image1Click);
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
    const auto rows = HostQuery::select(QStringLiteral("SELECT CVALUE FROM YKCONFIG WHERE CPROPERTY = 83"));
    return rows->rowCount() > 0 && rows->GetValue(QStringLiteral("CVALUE"), 0) == QLatin1String("*YES");
}

void TOffSwitch::RefreshOffSwitch()
{
    BitBtn1->setIcon(ImageList1.at(m_on ? 1 : 0));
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
    const QString value = m_on ? QStringLiteral("*NO") : QStringLiteral("*YES");
    const Application::BusyCursor busy;
    HostQuery::execute({QStringLiteral("UPDATE YKCONFIG SET CVALUE = '") + value
                        + QStringLiteral("' WHERE CPROPERTY = 83")});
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
    if (AutoDbaGrid)
        AutoDbaGrid->setEnabled(true);
}
