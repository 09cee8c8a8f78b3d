/*
 * Puts a value into a line edit and reports it in a message when the edit's maximum length cut the
 * value.
 */
#include "clientshell/widgets/LimitedText.h"

#include "platform/Dialogs.h"

#include <QLineEdit>

namespace LimitedText {

void set(QLineEdit *edit, const QString &text, const QString &what)
{
    edit->setText(text);
    const int limit = edit->maxLength();
    if (text.size() <= limit)
        return;
    // edit->text() is read after setText, so the message shows the part the edit kept.
    Dialogs::showMessage(QStringLiteral("The %1 \"%2\" is longer than the %3 characters it may have here: only \"%4\" "
                                        "is kept.")
                             .arg(what, text)
                             .arg(limit)
                             .arg(edit->text()));
}

} // namespace LimitedText
