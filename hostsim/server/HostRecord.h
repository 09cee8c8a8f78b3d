#pragma once

#include <QString>
#include <QVariantList>

// One row of a host's record (see RecordWriter): an INSERT the simulator wrote into a
// table of `library`, naming it qualified or not, with its values.
struct HostRecord
{
    QString library;
    QString sql;
    QVariantList values;
};
