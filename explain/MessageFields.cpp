/*
 * Splits a message at each ":)" into trimmed views of its own copy of the text. A view becomes a
 * string through the pool when one is given.
 */
#include "explain/MessageFields.h"

#include "explain/FieldSplitter.h"
#include "explain/TextPool.h"

MessageFields::MessageFields(const QString &text, TextPool *pool)
    : m_text(text)
    , m_pool(pool)
{
    const QStringView view(m_text);
    qsizetype start = 0;
    // A search for the colon alone runs far faster than one for the pair.
    for (qsizetype colon = view.indexOf(u':'); colon >= 0; colon = view.indexOf(u':', colon + 1)) {
        if (colon + 1 < view.size() && view[colon + 1] == u')') {
            m_fields.append(trimmedView(view.mid(start, colon - start)));
            start = colon + 2;
            // Pointing colon at the ')' makes the next search start just past the pair.
            colon = start - 1;
        }
    }
    m_fields.append(trimmedView(view.mid(start)));
}

QStringView MessageFields::field(int n) const
{
    if (n < m_fields.size())
        return optionalField(n);
    // Zero means none noted, since field 0 always exists.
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

QString MessageFields::textOf(QStringView field) const
{
    if (m_pool)
        return m_pool->keep(field);
    // Without a pool, an empty field gives a null string.
    return field.isEmpty() ? QString() : field.toString();
}
