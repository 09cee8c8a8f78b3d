#pragma once

#include <QString>

// How a field row of the catalogue reads in the explorer. Null indicators are "0"
// when their column holds a value.
class FieldTexts
{
public:
    struct Lengths
    {
        QString radixIndicator;      // NIDBIRDX: a number has a radix
        QString dataLengthIndicator; // NIDBIDLN: a varying field has a data length
        QString bufferLength;        // DBIFLN
        QString dataLength;          // DBIDLN
        QString digits;              // DBINLN
        QString scale;               // DBINSC
    };

    // Numbers: digits and scale with `scaleSeparator` between ("11,2"); varying fields:
    // their longest value; any other field: its length in the record.
    static QString length(const Lengths &lengths, QChar scaleSeparator);
    // The key order (DBKORD) of a key field; empty for a field that is no key.
    static QString keyOrder(const QString &orderIndicator, const QString &order);
};
