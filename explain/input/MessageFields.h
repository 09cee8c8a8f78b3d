#pragma once

#include "explain/memory/PlanText.h"

#include <QString>
#include <QStringView>
#include <QVarLengthArray>

class TextPool;

// One optimizer message split once into its fields: the identifier (field 0), then the
// text after each ":)", trimmed. Fields are views into the message text, which the
// object holds, so reading a field copies nothing; a handler makes a string only of
// what it keeps. A field the text does not have reads as empty and is noted, so that
// the builder can say which fields a message lacked.
class MessageFields
{
public:
    // Kept fields come from pool when there is one.
    explicit MessageFields(const QString &text, TextPool *pool = nullptr);

    // Field n as the handlers read it; a field past the end is empty and noted.
    QStringView field(int n) const;
    // Field n where a missing field simply ends a list.
    QStringView optionalField(int n) const;
    // Field n as a step keeps it; empty when empty.
    PlanText text(int n) const { return textOf(field(n)); }
    PlanText textOf(QStringView field) const;
    int count() const { return int(m_fields.size()); }

    bool lacksFields() const { return m_firstMissing > 0; }
    int firstMissing() const { return m_firstMissing; }
    int lastMissing() const { return m_lastMissing; }

private:
    // The longest message the builder reads has 18 fields.
    static constexpr int inlineFields = 24;

    QString m_text;
    TextPool *m_pool;
    QVarLengthArray<QStringView, inlineFields> m_fields;
    mutable int m_firstMissing = 0;
    mutable int m_lastMissing = 0;
};
