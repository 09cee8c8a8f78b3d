#pragma once

#include <QString>
#include <QVector>

// One optimizer message split once into its fields: the identifier (field 0), then the
// text after each ":)". A field the text does not have reads as empty and is noted, so
// that the builder can say which fields a message lacked.
class MessageFields
{
public:
    explicit MessageFields(const QString &text);

    // Field n as the handlers read it; a field past the end is empty and noted.
    QString field(int n) const;
    // Field n where a missing field simply ends a list.
    QString optionalField(int n) const;
    int count() const { return int(m_fields.size()); }

    bool lacksFields() const { return m_firstMissing > 0; }
    int firstMissing() const { return m_firstMissing; }
    int lastMissing() const { return m_lastMissing; }

private:
    QVector<QString> m_fields;
    mutable int m_firstMissing = 0;
    mutable int m_lastMissing = 0;
};
