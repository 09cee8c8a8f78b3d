/*
 * Builds the named OK and Cancel buttons and a row layout with a stretch ahead of them.
 */
#include "pushservice/config/DialogButtons.h"

#include "platform/NamedWidget.h"

#include <QHBoxLayout>

DialogButtons DialogButtons::make(QWidget *parent)
{
    // The row is made without a parent. It belongs to whatever layout the caller adds it to.
    DialogButtons buttons{namedButton(QStringLiteral("Button1"), QStringLiteral("OK"), parent),
                          namedButton(QStringLiteral("Button2"), QStringLiteral("Cancel"), parent),
                          new QHBoxLayout};
    buttons.ok->setDefault(true);
    buttons.row->addStretch();
    buttons.row->addWidget(buttons.ok);
    buttons.row->addWidget(buttons.cancel);
    return buttons;
}
