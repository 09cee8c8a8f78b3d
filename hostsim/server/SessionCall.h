#pragma once

#include "hostsim/server/ProgramCall.h"

#include "hostaccess/wire/CallRequest.h"

#include <QList>

#include <functional>

class JobLog;

// A call being served: the request's parameters for the program, and its replies,
// each handed to the sender as soon as it is whole. Data records are packed into as
// few messages as fit, each holding whole records behind their description: each
// record is appended to the open message, which goes out once the next would not fit.
class SessionCall : public ProgramCall
{
public:
    // Sends one reply message; false when the connection is gone.
    using ReplySender = std::function<bool(const QByteArray &reply)>;

    // Server messages go to `jobLog` too, when there is one.
    SessionCall(CallRequest request, QString userId, QString jobName, JobLog *jobLog, ReplySender sender);

    QString program() const override;
    QString library() const override;
    QString userId() const override;
    QString jobName() const override;

    QStringList parameterNames() const override;
    bool hasParameter(const QString &name) const override;
    qint16 remoteType(const QString &name) const override;
    qint16 remoteLength(const QString &name) const override;
    QString text(const QString &name) const override;
    qint64 number(const QString &name, bool *ok = nullptr) const override;
    QByteArray bytes(const QString &name) const override;

    void setOutput(const QString &name, const QString &text) override;
    void setOutput(const QString &name, qint64 value) override;

    void describe(const QList<FieldDescription> &fields, const QString &formatName = QString()) override;
    void addRecord(const QStringList &values) override;
    void addEncodedRecord(QByteArrayView record) override;
    void sendServerMessage(const QString &messageId, const QString &text) override;
    void sendRawReply(qint16 type, const QByteArray &body) override;
    bool connected() const override { return m_connected; }

    bool failed() const { return m_failed; }
    // Sends what is left and the end-of-call reply; false when the connection is gone.
    bool finish();

private:
    void outputWritten(const QString &name, const WireStatus &written);
    void flushRecords();
    void queue(const WireResult<QByteArray> &reply);
    void send(const QByteArray &reply);

    CallRequest m_request;
    QString m_userId;
    QString m_jobName;
    JobLog *m_jobLog;
    QList<FieldDescription> m_fields;
    ReplySender m_sender;
    qsizetype m_recordLength = 0; // of the description's records
    QByteArray m_open;            // the data-records message being filled; empty when none
    bool m_failed = false;
    bool m_connected = true;
};
