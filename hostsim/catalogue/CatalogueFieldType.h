#pragma once

#include <QString>
#include <QVariant>

// How a column of the simulator's tables reads in the host's field catalogue: the
// host data type and its lengths, from the type the column was declared with.
// Absent values (a character field's digits, a number's CCSID) are null.
struct CatalogueFieldType
{
    QString type;         // CHAR, VARCHAR, DECIMAL, NUMERIC, SMALLINT, INTEGER, BIGINT, FLOAT,
                          // DATE, TIME, TIMESTAMP, CLOB, BLOB
    int bufferLength = 0; // bytes the field takes in a record
    QVariant dataLength;  // the longest value of a varying-length field
    QVariant digits;      // precision of a number
    QVariant scale;
    QVariant radix;       // "D" decimal, "B" binary; null for anything but numbers
    QVariant ccsid;       // character data only

    static CatalogueFieldType fromDeclared(const QString &declaredType);
};
