/*
 * Builds and bounds the record lists for YKSEMWAIT. append writes one big-endian 32-bit integer,
 * and wholeNumber parses a grid text into one. maxRecords works out how many records fit the
 * request buffer after its fixed part, and tooLong turns an oversized count into a message.
 */
#include "monitor/locks/SemaphoreRecords.h"

#include "hostaccess/wire/WireConstants.h"

#include <QRegularExpression>
#include <QtEndian>

#include <limits>

namespace SemaphoreRecords {

namespace {

const QString program = QStringLiteral("YKSEMWAIT");
// OPTION, LISTCOUNT (4 bytes each) and LIST.
constexpr int Parameters = 3;
constexpr int FixedParameterBytes = 8;

} // namespace

int recordLength(qint32 option)
{
    // Any option other than DeleteOption counts as a post: 4 bytes hold a set id, and 12 hold a
    // set id, a semaphore number and a wait value.
    return option == DeleteOption ? 4 : 12;
}

int maxRecords(const QString &library, qint32 option)
{
    // Everything but LIST: the request header, three 2-byte amounts, both names, one field entry
    // per parameter, and the 8 bytes of OPTION and LISTCOUNT.
    const int fixed = Wire::RequestHeaderLength + 2 + int(program.size()) + 2 + int(library.size()) + 2
                      + Parameters * Wire::FieldEntryLength + FixedParameterBytes;
    // qMax stops a long library name from giving a negative count, and integer division drops a
    // partial record.
    return qMax(0, Wire::RequestBufferSize - fixed) / recordLength(option);
}

QString tooLong(const QString &library, qint32 option, qint64 count)
{
    const int most = maxRecords(library, option);
    // count is 64-bit, so a post total summed over many rows compares without overflow.
    if (count <= most)
        return {};
    const QString what = option == DeleteOption ? QStringLiteral("semaphore sets to delete")
                                                : QStringLiteral("jobs to release");
    return QStringLiteral("Too many %1 at once: %2 chosen, at most %3 fit one request to the host.  Nothing was sent.")
        .arg(what)
        .arg(count)
        .arg(most);
}

void append(QByteArray &list, qint32 value)
{
    char bytes[4];
    qToBigEndian(value, bytes);
    list.append(bytes, sizeof bytes);
}

std::optional<qint32> wholeNumber(const QString &text)
{
    // An optional minus and 1 to 10 digits. The pattern refuses "+5", "1.0" and inner blanks, but
    // ten digits can still exceed 32 bits, so a range check follows.
    static const QRegularExpression digits(QStringLiteral("^-?\\d{1,10}$"));
    const QString trimmed = text.trimmed();
    if (!digits.match(trimmed).hasMatch())
        return std::nullopt;
    // toLongLong holds any ten-digit value, so "-2147483648" passes and "2147483648" is refused.
    const qint64 value = trimmed.toLongLong();
    if (value < std::numeric_limits<qint32>::min() || value > std::numeric_limits<qint32>::max())
        return std::nullopt;
    return qint32(value);
}

} // namespace SemaphoreRecords
