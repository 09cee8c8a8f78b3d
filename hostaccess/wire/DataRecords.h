#pragma once

#include "hostaccess/wire/WireResult.h"

#include <QByteArray>
#include <QByteArrayView>

// The records of one data-records reply (type 3), one after another. The body must
// be a whole number of records of the described length; a message that is not, or a
// record length of zero or less, is refused when opened, so iteration always ends.
class DataRecords
{
public:
    static WireResult<DataRecords> open(const QByteArray &message, int recordLength);

    bool atEnd() const { return m_position >= m_message.size(); }
    int count() const;
    // The next record; only valid while !atEnd().
    QByteArrayView next();

private:
    DataRecords(const QByteArray &message, int recordLength);

    QByteArray m_message;
    int m_recordLength;
    qsizetype m_position;
};
