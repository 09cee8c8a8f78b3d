/*
 * Builds the maximum-disk-space dialog: a wrapping explanation, a megabytes entry and OK/Cancel
 * buttons. OK goes through bOKClick, which checks megabytes() and then passes the value to the
 * optional store callback, closing only when that succeeds. Cancel rejects directly.
 */
#include "usage/profiles/TMaxSize.h"

#include "platform/Dialogs.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TMaxSize::TMaxSize(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("TMaxSize"));
    setWindowTitle(QStringLiteral("Maximum disk space"));
    auto *layout = new QVBoxLayout(this);
    auto *text = new QLabel(QStringLiteral("This setting provides a cap on the amount if disk space that will be "
                                           "occupied by data collected on behalf of active profiles. The current "
                                           "maximum number of megabytes to collect before stopping profile activity "
                                           "is:"),
                            this);
    text->setWordWrap(true);
    layout->addWidget(text);
    auto *entry = new QHBoxLayout;
    eMaxMeg = new QLineEdit(this);
    eMaxMeg->setObjectName(QStringLiteral("eMaxMeg"));
    entry->addWidget(eMaxMeg);
    entry->addWidget(new QLabel(QStringLiteral("Megabytes"), this));
    layout->addLayout(entry);
    auto *buttons = new QHBoxLayout;
    auto *ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("bOK"));
    // As the default button, OK is also triggered by Enter in the entry, so that path goes through
    // the same check.
    ok->setDefault(true);
    auto *cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("bCancel"));
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, &TMaxSize::bOKClick);
    // Cancel skips any check and any store call.
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

qint64 TMaxSize::megabytes() const
{
    bool ok = false;
    const qint64 value = eMaxMeg->text().trimmed().toLongLong(&ok);
    // A parse failure, zero, a negative value or one above 2147483647 (the largest signed 32-bit
    // int) all give 0. For example, " 512 " trims to 512, while "3000000000" and "12.5" both give
    // 0.
    return ok && value > 0 && value <= 2147483647 ? value : 0;
}

// The size goes to the host as a number, so only a whole number above zero is taken.
void TMaxSize::bOKClick()
{
    // 0 is the only sign of a bad entry, so the dialog stays open with focus back in the entry.
    if (megabytes() == 0) {
        Dialogs::showMessage(QStringLiteral("Enter the maximum disk space as a whole number of megabytes above 0."));
        eMaxMeg->setFocus();
        return;
    }
    // megabytes() parses the same text again here, so the value stored is the one just checked. A
    // store that returns false leaves the dialog open without a further message.
    if (store && !store(megabytes()))
        return;
    accept();
}
