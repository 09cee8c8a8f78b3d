#include "explain/MessageFields.h"

#include "explain/FieldSplitter.h"

MessageFields::MessageFields(const QString &text)
    : m_text(text)
{
    const QStringView view(m_text);
    auto addField = [this, view](qsizetype start, qsizetype end) {
        const QStringView trimmed = trimmedView(view.mid(start, end - start));
        m_spans.append({trimmed.data() - view.data(), trimmed.size()});
    };
    qsizetype start = 0;
    for (;;) {
        const qsizetype end = view.indexOf(u":)", start);
        if (end < 0) {
            addField(start, view.size());
            break;
        }
        addField(start, end);
        start = end + 2;
    }
    m_read.resize(m_spans.size());
}

QString MessageFields::field(int n) const
{
    if (n < m_spans.size())
        return optionalField(n);
    if (m_firstMissing == 0 || n < m_firstMissing)
        m_firstMissing = n;
    m_lastMissing = qMax(m_lastMissing, n);
    return {};
}

QString MessageFields::optionalField(int n) const
{
    if (n < 0 || n >= m_spans.size())
        return {};
    QString &read = m_read[n];
    if (read.isNull() && m_spans[n].length > 0)
        read = m_text.mid(m_spans[n].start, m_spans[n].length);
    return read;
}
