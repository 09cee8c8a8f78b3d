#pragma once

#include <QString>
#include <QStringList>

// The checks of the values that the attribute dialogs put into host commands: a
// value is one of its special values or a whole number in its range.
namespace AttributeValue {

bool isNumberIn(const QString &text, qint64 lowest, qint64 highest);
bool isSpecialOrNumberIn(const QString &text, const QStringList &specials, qint64 lowest, qint64 highest);

} // namespace AttributeValue
