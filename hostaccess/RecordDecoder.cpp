#include "hostaccess/RecordDecoder.h"

#include "hostaccess/HostText.h"
#include "hostaccess/wire/FieldBytes.h"
#include "hostaccess/wire/TBsDescriptor.h"
#include "hostaccess/wire/WireError.h"

#include <charconv>
#include <cstring>

namespace {

constexpr int LongestNumberText = 20; // the smallest LongLong

// The field as the buffer bound to it would hold it, when the table can say.
bool tableField(const TBsParm &parm, const char *buffer, int bufferSize, int *width)
{
    if (parm.iLclBuf != buffer || !parm.isReadBack() || parm.iLclType != Wire::LocalCStr
        || parm.iLclLen != bufferSize || parm.readKind() == Wire::RemoteNone)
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
    if (fields.parmCount() != int(buffers.size()))
        return std::nullopt;
    RecordDecoder decoder;
    for (int i = 0; i < fields.parmCount(); ++i) {
        const TBsParm &parm = *fields.parm(i);
        int width = 0;
        if (!tableField(parm, buffers[size_t(i)], bufferSizes[size_t(i)], &width))
            return std::nullopt;
        decoder.m_fields.push_back({parm.iOffset, parm.iRmtLen, parm.readKind(), width});
    }
    decoder.m_values.resize(decoder.m_fields.size());
    decoder.m_digits.resize(decoder.m_fields.size());
    return decoder;
}

QByteArrayView RecordDecoder::value(const Field &field, const char *record, std::array<char, 24> &digits) const
{
    const char *at = record + field.offset;
    if (field.width > 0) {
        const qint64 number = FieldBytes::readBigEndian(QByteArrayView(at, field.width));
        const auto end = std::to_chars(digits.data(), digits.data() + digits.size(), number).ptr;
        return QByteArrayView(digits.data(), end - digits.data());
    }
    QByteArrayView text = field.kind == Wire::RemoteVChar ? FieldBytes::vcharText(at, field.length)
                                                          : QByteArrayView(at, field.length);
    if (const void *zero = std::memchr(text.data(), '\0', size_t(text.size())))
        text = text.first(static_cast<const char *>(zero) - text.data());
    return trimmedHostBytes(text);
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
