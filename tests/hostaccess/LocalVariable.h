#pragma once

#include "hostaccess/wire/TBsDescriptor.h"
#include "hostaccess/wire/WireConstants.h"

#include <QByteArray>
#include <QString>
#include <QVariant>

// A caller's variable of a local kind chosen at run time, for tables of conversions:
// its storage, its definition in a descriptor and its value afterwards. Kinds with a
// typed definition use it; character and byte arrays of run-time length use the
// general form.
class LocalVariable
{
public:
    LocalVariable(int kind, int length, const QVariant &initial)
        : m_kind(kind)
        , m_length(length)
        , m_bytes(length, '\0')
    {
        const QByteArray bytes = initial.toByteArray();
        m_string = initial.toString();
        m_bytes.replace(0, qMin(length, int(bytes.size())), bytes.left(length));
        m_number = initial.toLongLong();
        m_short = qint16(m_number);
        m_long = qint32(m_number);
    }

    TBsParm *define(TBsDescriptor &descriptor, const QString &name, int rmtType, int rmtLen,
                    int usage)
    {
        switch (m_kind) {
        case Wire::LocalString:
            return descriptor.DefineParm(name, &m_string, rmtType, rmtLen, usage);
        case Wire::LocalShort:
            return descriptor.DefineParm(name, &m_short, rmtType, rmtLen, usage);
        case Wire::LocalLong:
            return descriptor.DefineParm(name, &m_long, rmtType, rmtLen, usage);
        case Wire::LocalLongLong:
            return descriptor.DefineParm(name, &m_number, rmtType, rmtLen, usage);
        default:
            return descriptor.DefineParm(name, m_kind, m_length, m_bytes.data(), rmtType, rmtLen,
                                         usage);
        }
    }

    // Numbers as qlonglong, texts as QString, arrays as their bytes (a CStr up to its
    // terminator).
    QVariant value() const
    {
        switch (m_kind) {
        case Wire::LocalString:
            return m_string;
        case Wire::LocalShort:
            return qlonglong(m_short);
        case Wire::LocalLong:
            return qlonglong(m_long);
        case Wire::LocalLongLong:
            return qlonglong(m_number);
        case Wire::LocalCStr:
            return QByteArray(m_bytes.constData());
        default:
            return m_bytes;
        }
    }

private:
    int m_kind;
    int m_length;
    QString m_string;
    qint16 m_short = 0;
    qint32 m_long = 0;
    qint64 m_number = 0;
    QByteArray m_bytes;
};
