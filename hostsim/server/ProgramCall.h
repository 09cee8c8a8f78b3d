#pragma once

#include "hostaccess/wire/FieldDescription.h"
#include "hostaccess/wire/WireConstants.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

// One call of a host program as a handler sees it: the parameters of the request,
// read by name, and the replies the handler sends. Replies go to the client in order
// as they fill; the end-of-call reply (the request's data area with the outputs
// written into it) follows once the handler returns.
class ProgramCall
{
public:
    virtual ~ProgramCall() = default;

    virtual QString program() const = 0;
    virtual QString library() const = 0;
    virtual QString userId() const = 0;   // signed-on user, empty before sign-on
    virtual QString jobName() const = 0;  // qualified: number/user/name

    // Parameter names are compared trimmed and case-sensitively, as sent.
    virtual QStringList parameterNames() const = 0;
    virtual bool hasParameter(const QString &name) const = 0;
    virtual qint16 remoteType(const QString &name) const = 0;   // 0 when absent
    virtual qint16 remoteLength(const QString &name) const = 0; // 0 when absent
    // Text of any field: VChar its n bytes, Char and Byte their bytes up to the first
    // zero byte (trailing blanks kept), numbers their signed decimal text.
    virtual QString text(const QString &name) const = 0;
    // Number of any field: numeric fields as sent, text fields parsed after trimming.
    virtual qint64 number(const QString &name, bool *ok = nullptr) const = 0;
    // A field's bytes as sent, zero bytes included; empty when absent.
    virtual QByteArray bytes(const QString &name) const = 0;

    // Writes an output into the named parameter's field of the end-of-call data area,
    // encoded by its remote kind; unknown names are ignored. A value the field cannot
    // hold (a number out of its range, text that is no number) fails the call with a
    // server message.
    virtual void setOutput(const QString &name, const QString &text) = 0;
    virtual void setOutput(const QString &name, qint64 value) = 0;

    // Record description (reply type 2, or 7 with a format name); later records
    // are laid out by it. Remote kinds and codes are those of Wire::RemoteKind.
    virtual void describe(const QList<FieldDescription> &fields,
                          const QString &formatName = QString()) = 0;
    // One data record: one value per described field, encoded by its kind
    // (text values of numeric fields are parsed; blank or invalid gives 0).
    virtual void addRecord(const QStringList &values) = 0;
    // One data record already encoded by the description: its fields' bytes back to
    // back, as many as the described lengths add up to.
    virtual void addEncodedRecord(QByteArrayView record) = 0;
    // A server message (reply type 6). The text also goes to the job log.
    virtual void sendServerMessage(const QString &messageId, const QString &text) = 0;
    // Any reply type with a raw body, for tests of the client's reply handling.
    virtual void sendRawReply(qint16 type, const QByteArray &body) = 0;
    // False once the client is gone: later replies go nowhere, so long work may stop.
    virtual bool connected() const = 0;
};

// A host program written as a function, for programs registered by tests.
using HandlerFunction = std::function<void(ProgramCall &call)>;
