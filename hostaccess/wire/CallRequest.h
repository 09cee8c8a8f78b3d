#pragma once

#include "hostaccess/wire/FieldDescription.h"
#include "hostaccess/wire/WireResult.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

class TBsDescriptor;

// A host program call request (message type 1):
//   0 length(Short, written last)  2 flag(Short)  4 "CALL  "  10 type 1(Short)
//   12 0(Short)  14 0(Short)  16 parallel flag(Short)  18 program(VChar)
//   library(VChar)  count k(Short)  k entries (name 12, remote type, remote length)
//   data area (the sum of the remote lengths; each parameter at its offset)
//
// The client builds it from a descriptor; the host side parses it and reads and writes
// the parameters by name.
class CallRequest
{
public:
    QString program;               // upper-cased on the wire
    QString library = QStringLiteral("*LIBL");
    bool parallel = false;
    QList<FieldDescription> parms; // in definition order
    QByteArray dataArea;

    // The client: the request for a program call, uncompressed, its flag set to 1 when
    // compress (the caller then applies Squish::squish). Fails, before anything is sent,
    // when the parts or the data area would not fit the request buffer. Throws
    // WireError when a parameter's value cannot be encoded (text that is no number,
    // a value that does not fit).
    static WireResult<QByteArray> build(const QString &program, const QString &library,
                                        bool parallel, bool compress,
                                        const TBsDescriptor &parms);

    // The message of this request (uncompressed, flag 0). Fails when it would not fit
    // the request buffer or the data area is not as long as the parameters.
    WireResult<QByteArray> toMessage() const;

    // The host side: a whole framed request, expanded first when flagged (0xC1 forms
    // only). Every count, length and field is checked against what the message holds.
    static WireResult<CallRequest> parse(const QByteArray &message);

    // Index of the first parameter of that name (compared trimmed, case matters), -1
    // when none.
    int indexOf(const QString &name) const;
    int offsetOf(int index) const;

    // A parameter's value read from the data area; fails when the name is unknown or
    // the field does not decode.
    WireResult<QString> text(const QString &name) const;
    WireResult<qint64> number(const QString &name) const;
    // Writes a parameter's value into the data area, as the host does for Out and
    // InOut parameters before it sends the end-of-call reply.
    WireStatus setText(const QString &name, const QString &value);
    WireStatus setNumber(const QString &name, qint64 value);

private:
    // The bytes of a parameter in the data area; nullopt when the area does not hold them.
    std::optional<QByteArrayView> fieldBytes(int index) const;
    WireStatus setField(int index, const WireResult<QByteArray> &field);
    static WireResult<int> dataAreaLength(const QList<FieldDescription> &parms);
};
