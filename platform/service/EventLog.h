#pragma once

#include <QString>

// Where a program without a user writes what an administrator must know: each event
// is information or an error, its text put into the program's message format (its
// fixed prefix) before it is sent. Safe to use from any thread.
class EventLog
{
public:
    enum class Type { Information, Error };

    // `messageFormat` holds "%1" where the event's text goes.
    explicit EventLog(QString messageFormat = QStringLiteral("%1"));
    virtual ~EventLog();
    EventLog(const EventLog &) = delete;
    EventLog &operator=(const EventLog &) = delete;

    void write(Type type, const QString &text);
    void information(const QString &text) { write(Type::Information, text); }
    void error(const QString &text) { write(Type::Error, text); }

protected:
    virtual void send(Type type, const QString &message) = 0;

private:
    QString m_messageFormat;
};
