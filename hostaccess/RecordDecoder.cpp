#include "hostaccess/RecordDecoder.h"

#include "hostaccess/HostText.h"
#include "hostaccess/wire/FieldBytes.h"
#include "hostaccess/wire/TBsDescriptor.h"
#include "hostaccess/wire/WireError.h"

#include <algorithm>
#include <charconv>
#include <cstring>

namespace {

constexpr int LongestNumberText = 20; // the smallest LongLong

constexpr quint64 EachByte = 0x0101010101010101;
constexpr quint64 HighBits = 0x8080808080808080;

quint64 wordAt(const char *at)
{
    quint64 word;
    std::memcpy(&word, at, sizeof word);
    return word;
}

// The text without the blanks and control bytes at its end, eight bytes at a time:
// fixed fields end in blanks more often than not. A byte is at most a blank when
// adding 0x5F leaves its high bit clear, which no carry upsets while no high bit is
// set to begin with.
QByteArrayView withoutTrailingBlanks(QByteArrayView text)
{
    qsizetype end = text.size();
    while (end >= 8) {
        const quint64 word = wordAt(text.data() + end - 8);
        if (((word + 0x5F * EachByte) | word) & HighBits)
            break;
        end -= 8;
    }
    while (end > 0 && static_cast<unsigned char>(text[end - 1]) <= ' ')
        --end;
    return text.first(end);
}

// The bytes before the first zero byte, looked for eight at a time.
QByteArrayView beforeZero(QByteArrayView text)
{
    const char *at = text.data();
    const char *const end = at + text.size();
    for (; end - at >= 8; at += 8) {
        const quint64 word = wordAt(at);
        if ((word - EachByte) & ~word & HighBits)
            break;
    }
    while (at < end && *at != '\0')
        ++at;
    return text.first(at - text.data());
}

// The field as the buffer bound to it would hold it, when the table can say. A field
// that the records do not carry reads as empty.
bool tableField(const TBsParm &parm, bool inRecords, int bufferSize, int *width)
{
    if (parm.iLclType != Wire::LocalCStr || parm.iLclLen != bufferSize)
        return false;
    if (!inRecords) {
        *width = 0;
        return parm.iLclLen > 0;
    }
    if (parm.readKind() == Wire::RemoteNone)
        return false;
    *width = FieldBytes::numberWidth(parm.readKind());
    // A number shorter than its type fails every record: the descriptor says how.
    if (*width > 0)
        return parm.iRmtLen >= *width && parm.iLclLen > LongestNumberText;
    return parm.iLclLen > parm.iRmtLen;
}

} // namespace

std::optional<RecordDecoder> RecordDecoder::forFields(const TBsDescriptor &fields,
                                                      const std::vector<const char *> &buffers,
                                                      const std::vector<int> &bufferSizes)
{
    // Every field read back goes into one of the buffers; a buffer no field is bound to
    // any more (its field described again) stays empty.
    std::vector<int> fieldOfBuffer(buffers.size(), -1);
    for (int i = 0; i < fields.parmCount(); ++i) {
        if (!fields.parm(i)->isReadBack())
            continue;
        const auto buffer = std::find(buffers.begin(), buffers.end(), fields.parm(i)->iLclBuf);
        if (buffer == buffers.end())
            return std::nullopt;
        fieldOfBuffer[size_t(buffer - buffers.begin())] = i;
    }
    RecordDecoder decoder;
    for (size_t b = 0; b < buffers.size(); ++b) {
        const int i = fieldOfBuffer[b];
        const bool inRecords = i >= 0 && fields.inRecords(i);
        int width = 0;
        if (i >= 0 && !tableField(*fields.parm(i), inRecords, bufferSizes[b], &width))
            return std::nullopt;
        if (inRecords) {
            const TBsParm &parm = *fields.parm(i);
            decoder.m_fields.push_back({parm.iOffset, parm.iRmtLen, parm.readKind(), width});
        } else {
            decoder.m_fields.push_back({0, 0, Wire::RemoteNone, 0});
        }
    }
    decoder.m_values.resize(decoder.m_fields.size());
    decoder.m_digits.resize(decoder.m_fields.size());
    return decoder;
}

QByteArrayView RecordDecoder::value(const Field &field, const char *record, std::array<char, 24> &digits) const
{
    if (field.kind == Wire::RemoteNone)
        return {};
    const char *at = record + field.offset;
    if (field.width > 0) {
        const qint64 number = FieldBytes::readBigEndian(QByteArrayView(at, field.width));
        const auto end = std::to_chars(digits.data(), digits.data() + digits.size(), number).ptr;
        return QByteArrayView(digits.data(), end - digits.data());
    }
    QByteArrayView text = field.kind == Wire::RemoteVChar ? FieldBytes::vcharText(at, field.length)
                                                          : QByteArrayView(at, field.length);
    // A zero byte in the blanks at the end cuts nothing those did not: the zero is
    // looked for in what is left before them.
    return trimmedHostBytes(beforeZero(withoutTrailingBlanks(text)));
}

void RecordDecoder::appendRow(QByteArrayView record, RowStore &rows)
{
    for (size_t i = 0; i < m_fields.size(); ++i) {
        const Field &field = m_fields[i];
        if (field.offset + field.length > record.size())
            throw WireError::invalidMessage(QStringLiteral("a field past the end of its record"));
        m_values[i] = value(field, record.data(), m_digits[i]);
    }
    rows.appendRow(m_values.data(), int(m_values.size()));
}
