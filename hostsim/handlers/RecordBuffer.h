#pragma once

#include "hostaccess/wire/FieldDescription.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>

#include <vector>

// One record's bytes, encoded into again row after row. It keeps how far the text
// written last into each field reached: the blanks past that are still in place, so
// a value needs blanks only where the one before it was longer, not across its whole
// field. A new buffer is blank throughout.
class RecordBuffer
{
public:
    RecordBuffer() = default;
    explicit RecordBuffer(const QList<FieldDescription> &fields);

    const QByteArray &bytes() const { return m_bytes; }
    int fieldCount() const { return int(m_fields.size()); }
    char *field(int index) { return m_bytes.data() + m_fields[size_t(index)].offset; }

    // After a field was written whole through field() (a number): none of it is
    // blank any more.
    void wroteWhole(int index) { m_fields[size_t(index)].textEnd = m_fields[size_t(index)].length; }
    // Writes text at the start of the field, blanks after it, cut to the field.
    void writeText(int index, QByteArrayView text);

private:
    struct Field
    {
        int offset;
        int length;
        int textEnd; // the blanks start here
    };

    QByteArray m_bytes;
    std::vector<Field> m_fields;
};
