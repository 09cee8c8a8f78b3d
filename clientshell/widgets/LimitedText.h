#pragma once

#include <QString>

class QLineEdit;

// A line edit holds at most its maximum length; a longer value put into it (from the
// host or a stored definition) is cut. Putting it through here says so, naming what
// was cut, instead of losing the rest without a word.
namespace LimitedText {

void set(QLineEdit *edit, const QString &text, const QString &what);

} // namespace LimitedText
