#pragma once

#include <QString>
#include <QVarLengthArray>

// One optimizer message split once into its fields: the identifier (field 0), then the
// text after each ":)". A field becomes a string when it is first read, so fields no
// handler reads cost nothing. A field the text does not have reads as empty and is
// noted, so that the builder can say which fields a message lacked.
class MessageFields
{
public:
    explicit MessageFields(const QString &text);

    // Field n as the handlers read it; a field past the end is empty and noted.
    QString field(int n) const;
    // Field n where a missing field simply ends a list.
    QString optionalField(int n) const;
    int count() const { return int(m_spans.size()); }

    bool lacksFields() const { return m_firstMissing > 0; }
    int firstMissing() const { return m_firstMissing; }
    int lastMissing() const { return m_lastMissing; }

private:
    struct Span
    {
        qsizetype start;
        qsizetype length; // of the trimmed field
    };
    // The longest message the builder reads has 18 fields.
    static constexpr int inlineFields = 24;

    QString m_text;
    QVarLengthArray<Span, inlineFields> m_spans;
    mutable QVarLengthArray<QString, inlineFields> m_read;
    mutable int m_firstMissing = 0;
    mutable int m_lastMissing = 0;
};
