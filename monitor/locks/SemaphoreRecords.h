#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// The record lists YKSEMWAIT's actions take: every integer a signed 32-bit value in
// big-endian order, records back to back in one byte parameter of one request. The
// list must fit that request, so its length is checked before anything is sent.
namespace SemaphoreRecords {

constexpr qint32 DeleteOption = 3; // records: set id
constexpr qint32 PostOption = 4;   // records: set id, semaphore number, wait value

int recordLength(qint32 option);
// The most records of `option` one request to `library` can carry.
int maxRecords(const QString &library, qint32 option);
// The refusal of a list of `count` records that does not fit; empty when it fits.
QString tooLong(const QString &library, qint32 option, qint64 count);

void append(QByteArray &list, qint32 value);
// A grid text of a whole number within 32 bits (blanks around it allowed).
std::optional<qint32> wholeNumber(const QString &text);

} // namespace SemaphoreRecords
