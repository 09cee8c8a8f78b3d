/*
 * A yes/no dialog whose question the caller writes into MessageText. Yes is the default and
 * accepts, and No rejects.
 */
#include "hostaccess/TConfirmForm.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TConfirmForm::TConfirmForm(QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Confirm"));

    MessageText = new QLabel(this);
    MessageText->setObjectName(QStringLiteral("MessageText"));
    // With word wrap, a long message grows the dialog downward rather than past its minimum width
    // of 360.
    MessageText->setWordWrap(true);

    Button1 = new QPushButton(QStringLiteral("&Yes"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setDefault(true);
    Button2 = new QPushButton(QStringLiteral("&No"), this);
    Button2->setObjectName(QStringLiteral("Button2"));
    connect(Button1, &QPushButton::clicked, this, &QDialog::accept);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(MessageText);
    layout->addLayout(buttons);
    setMinimumWidth(360);
}
