/*
 * A modal dialog that warns that changing the connection closes the active windows. Continue
 * (Button2, the default) accepts and Cancel (Button1) rejects, so the caller decides from the
 * dialog's result.
 */
#include "hostaccess/TChgSysForm.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

TChgSysForm::TChgSysForm(QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Change connection"));

    auto *picture = new QLabel(this);
    picture->setObjectName(QStringLiteral("Image1"));
    // The warning icon comes from the current style and is drawn at 32 by 32 pixels.
    picture->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(32, 32));

    auto *text = new QLabel(QStringLiteral("Changing the connection will close all of the active "
                                           "windows.  Are you sure you want to continue?"),
                            this);
    text->setObjectName(QStringLiteral("Label1"));
    text->setWordWrap(true);

    Button2 = new QPushButton(QStringLiteral("Continue"), this);
    Button2->setObjectName(QStringLiteral("Button2"));
    Button2->setDefault(true);
    Button1 = new QPushButton(QStringLiteral("Cancel"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    connect(Button2, &QPushButton::clicked, this, &QDialog::accept);
    connect(Button1, &QPushButton::clicked, this, &QDialog::reject);

    auto *message = new QHBoxLayout;
    // The icon stays at the top while the wrapped text takes all the extra width.
    message->addWidget(picture, 0, Qt::AlignTop);
    message->addWidget(text, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Button2);
    buttons->addWidget(Button1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(message);
    layout->addLayout(buttons);
    // The minimum width keeps the wrapped question from becoming a narrow column.
    setMinimumWidth(380);
}
