/*
 * Rewrites every input in upper case and always accepts it.
 */
#include "clientshell/widgets/UpperCaseValidator.h"

QValidator::State UpperCaseValidator::validate(QString &input, int &pos) const
{
    Q_UNUSED(pos);
    input = input.toUpper();
    return Acceptable;
}
