#pragma once

#include "hostaccess/wire/CallRequest.h"
#include "hostaccess/wire/FieldDescription.h"
#include "hostaccess/wire/MessageFramer.h"

#include <QList>
#include <QMap>
#include <QStringList>
#include <QTcpSocket>
#include <QVariant>

#include <memory>

// One request parameter: a text, a number or raw bytes in a field of the given kind and
// length.
struct CallParm
{
    QString name;
    qint16 type;
    qint16 length;
    QVariant value;
};

// What came back for one call, decoded with the project's codec.
struct CallReply
{
    bool complete = false; // the end-of-call reply arrived
    QList<int> replyTypes; // in arrival order
    QList<int> sizes;      // each reply's length once expanded
    QList<FieldDescription> fields; // the last record description
    QList<QStringList> records;     // each field's text, trailing blanks kept
    QStringList messages;           // server message texts
    CallRequest end;                // the request with the end-of-call data area

    QString output(const QString &name) const;
    qint64 number(const QString &name) const;
    QStringList column(int index, bool trimmed = true) const;
    // Each record as a map from trimmed field name to trimmed value.
    QList<QMap<QString, QString>> namedRecords() const;
};

// A client of the simulator over real TCP that builds requests and reads replies
// with the wire codec, blocking in the calling thread.
class HostClient
{
public:
    // `from`, when given, is the loopback address the connection comes from.
    bool connectTo(quint16 port, const QHostAddress &from = QHostAddress());
    CallReply call(const QString &program, const QList<CallParm> &parms, bool compress = false);
    // A call in two steps: the request (and `trailing` bytes in the same send), then
    // its replies.
    bool send(const QString &program, const QList<CallParm> &parms, bool compress = false,
              const QByteArray &trailing = {});
    CallReply receive(const QString &program, const QList<CallParm> &parms);
    bool signOn(const QString &user, const QString &password);
    // A new connection to `port` signed on as `user`; null when either failed.
    static std::unique_ptr<HostClient> signedOn(quint16 port, const QString &user, const QString &password);
    // The SQL programs' usual parameter lists.
    CallReply select(const QString &statement, int rowLimit = 0, const QString &program = QStringLiteral("YKSQLSEL"));
    CallReply execute(const QString &statement, const QString &program = QStringLiteral("YKSQLEXEC"));
    CallReply command(const QString &text);

    bool sendRaw(const QByteArray &bytes);
    // The port the connection comes from.
    quint16 localPort() const { return m_socket.localPort(); }
    // True when the host closed the connection (waits for it).
    bool closedByHost();

    static CallRequest request(const QString &program, const QList<CallParm> &parms);

private:
    bool readMessage(QByteArray *message);

    QTcpSocket m_socket;
    MessageFramer m_framer;
};
