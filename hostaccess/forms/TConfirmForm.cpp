/*
 * Builds the Yes/No dialog: an empty word-wrapped label for the caller's question sits above Yes,
 * wired to accept, and No, wired to reject.
 */
#include "hostaccess/forms/TConfirmForm.h"

#include "platform/NamedWidget.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TConfirmForm::TConfirmForm(QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Confirm"));

    MessageText = namedWidget(new QLabel(this), QStringLiteral("MessageText"));
    MessageText->setWordWrap(true);

    Button1 = namedButton(QStringLiteral("Button1"), QStringLiteral("&Yes"), this);
    // Yes is the default button, so Enter answers Yes; the label stays empty until the caller
    // fills MessageText.
    Button1->setDefault(true);
    Button2 = namedButton(QStringLiteral("Button2"), QStringLiteral("&No"), this);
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
