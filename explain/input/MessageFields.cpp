#include "explain/input/MessageFields.h"

#include "explain/memory/TextPool.h"

namespace {
// The field trimmed as trimmedView trims it, inline so that the field's ends stay in
// registers: every field of every message passes here.
QStringView trimmedField(const char16_t *begin, const char16_t *end)
{
    while (begin < end && *begin <= u' ')
        ++begin;
    while (end > begin && end[-1] <= u' ')
        --end;
    return QStringView(begin, end);
}
} // namespace

MessageFields::MessageFields(const QString &text, TextPool *pool)
    : m_text(text)
    , m_pool(pool)
{
    // Read in place: utf16() would copy a text that is not the string's own.
    const auto *const begin = reinterpret_cast<const char16_t *>(m_text.constData());
    const char16_t *const end = begin + m_text.size();
    const char16_t *start = begin;
    for (const char16_t *at = begin; at + 1 < end; ++at) {
        if (at[0] == u':' && at[1] == u')') {
            m_fields.append(trimmedField(start, at));
            start = at + 2;
            ++at;
        }
    }
    m_fields.append(trimmedField(start, end));
}

QStringView MessageFields::field(int n) const
{
    if (n < m_fields.size())
        return optionalField(n);
    if (m_firstMissing == 0 || n < m_firstMissing)
        m_firstMissing = n;
    m_lastMissing = qMax(m_lastMissing, n);
    return {};
}

QStringView MessageFields::optionalField(int n) const
{
    if (n < 0 || n >= m_fields.size())
        return {};
    return m_fields[n];
}

PlanText MessageFields::textOf(QStringView field) const
{
    return m_pool ? m_pool->keep(field) : PlanText(field);
}
