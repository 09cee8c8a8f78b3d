/*
 * Builds the modal warning shown before the connection changes: a warning icon beside a
 * word-wrapped message, with Continue wired to accept and Cancel to reject. The caller reads the
 * choice from the dialog's result code.
 */
#include "hostaccess/forms/TChgSysForm.h"

#include "platform/NamedWidget.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

TChgSysForm::TChgSysForm(QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Change connection"));

    auto *picture = namedWidget(new QLabel(this), QStringLiteral("Image1"));
    picture->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(32, 32));

    auto *text = namedWidget(new QLabel(QStringLiteral("Changing the connection will close all of "
                                                       "the active windows.  Are you sure you "
                                                       "want to continue?"),
                                        this),
                             QStringLiteral("Label1"));
    text->setWordWrap(true);

    Button2 = namedButton(QStringLiteral("Button2"), QStringLiteral("Continue"), this);
    // Continue is the default button, so Enter confirms the change; Cancel and Escape reject it.
    Button2->setDefault(true);
    Button1 = namedButton(QStringLiteral("Button1"), QStringLiteral("Cancel"), this);
    connect(Button2, &QPushButton::clicked, this, &QDialog::accept);
    connect(Button1, &QPushButton::clicked, this, &QDialog::reject);

    auto *message = new QHBoxLayout;
    message->addWidget(picture, 0, Qt::AlignTop);
    message->addWidget(text, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Button2);
    buttons->addWidget(Button1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(message);
    layout->addLayout(buttons);
    // The minimum width gives the word-wrapped warning room beside the icon, so it does not fold
    // into a tall narrow column.
    setMinimumWidth(380);
}
