/*
 * Lays out the question label above Yes and No buttons wired to accept() and reject(). The stretch
 * placed before the buttons pushes them to the right edge.
 */
#include "usage/analysis/TCdelForm.h"

#include "platform/NamedWidget.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TCdelForm::TCdelForm(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("TCdelForm"));
    setWindowTitle(QStringLiteral("Confirm"));
    auto *yes = namedButton(QStringLiteral("YesButton"), QStringLiteral("Yes"), this);
    auto *no = namedButton(QStringLiteral("NoButton"), QStringLiteral("No"), this);
    connect(yes, &QPushButton::clicked, this, &QDialog::accept);
    connect(no, &QPushButton::clicked, this, &QDialog::reject);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(yes);
    buttons->addWidget(no);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Are you sure you want to delete the selected items?"), this));
    layout->addLayout(buttons);
}
