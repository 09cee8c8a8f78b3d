/*
 * Lays the fields end to end in one blank-filled byte array; writeText rewrites a field in place.
 */
#include "hostsim/handlers/RecordBuffer.h"

#include <algorithm>
#include <cstring>

RecordBuffer::RecordBuffer(const QList<FieldDescription> &fields)
{
    int offset = 0;
    for (const FieldDescription &field : fields) {
        m_fields.push_back({offset, field.remoteLength, 0});
        offset += field.remoteLength;
    }
    m_bytes = QByteArray(offset, ' ');
}

void RecordBuffer::writeText(int index, QByteArrayView text)
{
    Field &at = m_fields[size_t(index)];
    const int kept = int(std::min<qsizetype>(text.size(), at.length));
    char *field = m_bytes.data() + at.offset;
    if (kept > 0)
        std::memcpy(field, text.data(), size_t(kept));
    // A 10-byte field holding "ABCDEF" (textEnd 6) that is given "XY" gets two bytes copied and
    // bytes 2 to 5 blanked, and textEnd becomes 2.
    if (kept < at.textEnd)
        std::memset(field + kept, ' ', size_t(at.textEnd - kept));
    at.textEnd = kept;
}
