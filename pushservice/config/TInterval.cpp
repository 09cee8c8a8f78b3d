/*
 * Builds the push-interval dialog, a spin box limited to Minimum to Maximum and seeded from the
 * caller's variable, in which OK writes the box's value back through the stored pointer and Cancel
 * only closes.
 */
#include "pushservice/config/TInterval.h"

#include "pushservice/PushInterval.h"
#include "pushservice/config/DialogButtons.h"

#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

TInterval::TInterval(QWidget *owner, int *interval)
    : QDialog(owner), m_interval(interval)
{
    setObjectName(QStringLiteral("Interval"));
    setWindowTitle(QStringLiteral("Alter push data interval (seconds)"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);

    Label1 = new QLabel(QStringLiteral("Change the \"push data to iSeries\" interval (seconds)"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    UpDown1 = new QSpinBox(this);
    UpDown1->setObjectName(QStringLiteral("UpDown1"));
    UpDown1->setRange(Minimum, Maximum);
    UpDown1->setWrapping(false);
    // QSpinBox clamps out-of-range values silently, so a stored 0 would open as 1 and a stored 300
    // as 120; such values open on PushInterval::Default instead.
    const bool inRange = *interval >= Minimum && *interval <= Maximum;
    UpDown1->setValue(inRange ? *interval : PushInterval::Default);
    Label1->setBuddy(UpDown1);

    const DialogButtons buttons = DialogButtons::make(this);
    Button1 = buttons.ok;
    Button2 = buttons.cancel;
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addWidget(UpDown1);
    layout->addLayout(buttons.row);

    connect(Button1, &QPushButton::clicked, this, &TInterval::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TInterval::Button2Click);
}

void TInterval::Button1Click()
{
    *m_interval = UpDown1->value();
    accept();
}

void TInterval::Button2Click()
{
    reject();
}
