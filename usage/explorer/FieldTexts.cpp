/*
 * Formats a catalogue field's length and key order for the explorer, treating each null indicator
 * as present when it trims to "0".
 */
#include "usage/explorer/FieldTexts.h"

namespace {

bool present(const QString &indicator)
{
    return indicator.trimmed() == QLatin1String("0");
}

} // namespace

QString FieldTexts::length(const Lengths &lengths, QChar scaleSeparator)
{
    if (present(lengths.radixIndicator))
        return lengths.digits + scaleSeparator + lengths.scale;
    return present(lengths.dataLengthIndicator) ? lengths.dataLength : lengths.bufferLength;
}

QString FieldTexts::keyOrder(const QString &orderIndicator, const QString &order)
{
    return present(orderIndicator) ? order : QString();
}
