#include "explain/MessageFields.h"

#include "explain/FieldSplitter.h"

MessageFields::MessageFields(const QString &text)
{
    const QStringView view(text);
    m_fields.reserve(24); // the longest message the builder reads has 18 fields
    qsizetype start = 0;
    for (;;) {
        const qsizetype end = view.indexOf(u":)", start);
        if (end < 0) {
            m_fields.append(trimBlanks(view.mid(start)));
            break;
        }
        m_fields.append(trimBlanks(view.mid(start, end - start)));
        start = end + 2;
    }
}

QString MessageFields::field(int n) const
{
    if (n < m_fields.size())
        return m_fields[n];
    if (m_firstMissing == 0 || n < m_firstMissing)
        m_firstMissing = n;
    m_lastMissing = qMax(m_lastMissing, n);
    return {};
}

QString MessageFields::optionalField(int n) const
{
    return n < m_fields.size() ? m_fields[n] : QString();
}
