#pragma once

#include <QByteArray>
#include <QString>

#include <exception>

// A failure that abandons the host call in progress: text that is no number, a value
// that does not fit its field (the range check), or a message from the host whose
// counts and lengths do not hold. The connection and call code catch it and report
// its text.
class WireError : public std::exception
{
public:
    explicit WireError(QString text);

    const QString &text() const { return m_text; }
    const char *what() const noexcept override { return m_what.constData(); }

    // "'<text>' is not a valid integer value."
    static WireError conversion(const QByteArray &text);
    // "Range check error."
    static WireError rangeCheck();
    // The message of invalidMessageText().
    static WireError invalidMessage(const QString &detail);

    static QString conversionText(const QByteArray &text);
    static QString rangeCheckText();
    // "Invalid message received from the server: <detail>."
    static QString invalidMessageText(const QString &detail);
    // The host side's counterpart: "Invalid request received from the client: <detail>."
    static QString invalidRequestText(const QString &detail);

private:
    QString m_text;
    QByteArray m_what;
};
