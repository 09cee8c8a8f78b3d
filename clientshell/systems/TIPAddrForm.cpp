/*
 * Builds the prompt for one system's address: a warning mark, the explanation, the system label
 * and an address field, with OK and Skip mapped to accept and reject.
 */
#include "clientshell/systems/TIPAddrForm.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

TIPAddrForm::TIPAddrForm(QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Auto Configuration"));

    auto *text = new QLabel(QStringLiteral(
        "The auto configuration program is unable to determine the TCP/IP address of the following "
        "system.  Please enter the system's TCP/IP address.  Click Exclude if you do not wish to auto "
        "configure this system."), this);
    text->setWordWrap(true);
    auto *question = new QLabel(QStringLiteral("?"), this);
    question->setStyleSheet(QStringLiteral("color: red; font-size: 36pt; font-weight: bold;"));
    SYSTEM = new QLabel(QStringLiteral("System:"), this);
    SYSTEM->setObjectName(QStringLiteral("SYSTEM"));
    auto *addressLabel = new QLabel(QStringLiteral("&IP Address:"), this);
    IPAddr = new QLineEdit(QStringLiteral("0.0.0.0"), this);
    IPAddr->setObjectName(QStringLiteral("IPAddr"));
    addressLabel->setBuddy(IPAddr);
    Button2 = new QPushButton(QStringLiteral("OK"), this);
    Button2->setObjectName(QStringLiteral("Button2"));
    Button2->setDefault(true);
    Button1 = new QPushButton(QStringLiteral("Skip"), this);
    Button1->setObjectName(QStringLiteral("Button1"));

    auto *grid = new QGridLayout(this);
    // The mark fills column 0 across the first three rows, so the text, the system label and the
    // address row line up to its right in columns 1 and 2.
    grid->addWidget(question, 0, 0, 3, 1, Qt::AlignTop);
    grid->addWidget(text, 0, 1, 1, 2);
    grid->addWidget(SYSTEM, 1, 1, 1, 2);
    grid->addWidget(addressLabel, 2, 1);
    grid->addWidget(IPAddr, 2, 2);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Button2);
    buttons->addWidget(Button1);
    grid->addLayout(buttons, 3, 0, 1, 3);

    connect(Button2, &QPushButton::clicked, this, &TIPAddrForm::Button2Click);
    connect(Button1, &QPushButton::clicked, this, &TIPAddrForm::Button1Click);
}

void TIPAddrForm::Button2Click()
{
    accept();
}

// Skip ends with Rejected, the same result Escape gives, so the caller treats both as passing over
// the system.
void TIPAddrForm::Button1Click()
{
    reject();
}
