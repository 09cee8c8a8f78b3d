#pragma once

#include "hostaccess/RowStore.h"

#include <QByteArrayView>

#include <array>
#include <optional>
#include <vector>

class TBsDescriptor;

// Decodes data records straight into a row store, as a result set keeps its rows:
// each field's text up to its first zero byte and trimmed, numbers as decimal text.
// Its table (offset, length and kind of the field behind each value) comes from a
// read descriptor whose fields are bound to zero-terminated buffers, one for each
// value of the row and each large enough for its whole field: what decoding into
// those buffers and reading them back in order would give (a buffer whose field the
// records do not carry, or that no field is bound to any more, gives empty text).
// A descriptor bound otherwise gets no table; its records go through the descriptor.
class RecordDecoder
{
public:
    static std::optional<RecordDecoder> forFields(const TBsDescriptor &fields, const std::vector<const char *> &buffers,
                                                  const std::vector<int> &bufferSizes);

    // Appends the record's values as one row. Throws WireError where the descriptor's
    // decoding would, before anything is appended.
    void appendRow(QByteArrayView record, RowStore &rows);

private:
    struct Field
    {
        qsizetype offset;
        qsizetype length;
        qint16 kind; // RemoteNone: not in the records
        int width; // bytes of a number, 0 for text
    };

    QByteArrayView value(const Field &field, const char *record, std::array<char, 24> &digits) const;

    std::vector<Field> m_fields;
    std::vector<QByteArrayView> m_values;
    std::vector<std::array<char, 24>> m_digits;
};
