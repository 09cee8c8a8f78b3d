#include "clientshell/widgets/DigitKeyFilter.h"

#include "platform/Dialogs.h"

#include <QKeyEvent>

bool DigitKeyFilter::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return QObject::eventFilter(watched, event);
    // Delete types the control character DEL on some platforms: not printable, so it passes.
    const QString text = static_cast<QKeyEvent *>(event)->text();
    if (text.isEmpty() || !text.front().isPrint() || text.front().isDigit())
        return QObject::eventFilter(watched, event);
    Dialogs::showMessage(QStringLiteral("Invalid input.  Please enter integer values between 1 and 2147483647."));
    return true;
}
