#pragma once

#include "hostsim/ProgramCall.h"

#include "hostaccess/wire/CallRequest.h"

#include <QList>

class JobLog;

// A call being served: the request's parameters for the program, and the replies it
// queues, ready to send once the program returns. Data records are packed into as
// few messages as fit, each holding whole records behind their description.
class SessionCall : public ProgramCall
{
public:
    SessionCall(CallRequest request, QString userId, QString jobName, JobLog *jobLog);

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

    void setOutput(const QString &name, const QString &text) override;
    void setOutput(const QString &name, qint64 value) override;

    void describe(const QList<FieldDescription> &fields, const QString &formatName = QString()) override;
    void addRecord(const QStringList &values) override;
    void sendServerMessage(const QString &messageId, const QString &text) override;
    void sendRawReply(qint16 type, const QByteArray &body) override;

    bool failed() const { return m_failed; }
    // Every reply message, ending with the end-of-call reply.
    QList<QByteArray> finish();

private:
    void flushRecords();
    void queue(const WireResult<QByteArray> &reply);

    CallRequest m_request;
    QString m_userId;
    QString m_jobName;
    JobLog *m_jobLog;
    QList<FieldDescription> m_fields;
    QList<QByteArray> m_records;
    QList<QByteArray> m_replies;
    bool m_failed = false;
};
