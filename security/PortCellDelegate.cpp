/*
 * Refuses non-digit keystrokes in the port cells by filtering the editors' key events before the
 * editors see them. Every other event goes on to QStyledItemDelegate's own filter.
 */
#include "security/PortCellDelegate.h"

#include "platform/Dialogs.h"

#include <QKeyEvent>

#include <algorithm>

QString PortCellDelegate::refusal()
{
    return QStringLiteral("Invalid key input. Please enter integer values between 1 and 65535.");
}

bool PortCellDelegate::eventFilter(QObject *editor, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const QString text = static_cast<QKeyEvent *>(event)->text();
        // Backspace, Enter and the arrows carry no printable text and pass through. A space, a
        // minus sign or a letter is printable and refused.
        const bool refused = std::any_of(text.begin(), text.end(), [](QChar typed) {
            return typed.isPrint() && (typed < u'0' || typed > u'9');
        });
        if (refused) {
            Dialogs::showMessage(refusal());
            // Returning true consumes the key, so the editor never receives it.
            return true;
        }
    }
    return QStyledItemDelegate::eventFilter(editor, event);
}
