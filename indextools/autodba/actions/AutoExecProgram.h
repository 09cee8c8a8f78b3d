#pragma once

#include <QList>
#include <QString>

#include <variant>

class TBsComm;
class TBsDescriptor;

// One call of the product's program YKAUTOEXEC: OPTION
// (Char 1), RETCODE (Short, in and out), then the option's own parameters. RETCODE
// 1 on return means yes: permitted, excluded, carried out, or logged. The call runs
// on a worker behind the modal wait; host errors show the call's error box.
class AutoExecProgram
{
public:
    struct Parm
    {
        QString name;
        std::variant<QString, qint32> value; // Char of `length` bytes, or Long 4
        int length = 4;
    };

    AutoExecProgram(const QString &library, const QString &option, QList<Parm> parms);

    // "L": the action log entry, in *LIBL. A text longer than the log's 3000 characters
    // keeps its start and ends with " ..." so that the entry says it was cut; STMTLEN
    // is its length and STATEMENT one byte longer.
    static AutoExecProgram logEntry(qint32 advId, const QString &text);
    // "P", "E" and "X" in the program library.
    static AutoExecProgram permission(const QString &library, const QString &adviceMessageId);
    static AutoExecProgram exclusion(const QString &library, const QString &category, const QString &objectLibrary,
                                     const QString &object, const QString &stage);
    static AutoExecProgram execution(const QString &library, qint32 advId);

    static constexpr int MaxLogText = 3000;
    // The advice id that stands for no advice.
    static constexpr qint32 NoAdvice = -2147483647 - 1;

    QString library() const { return m_library; }
    QString option() const { return m_option; }
    const QList<Parm> &parms() const { return m_parms; }

    // True when RETCODE came back as 1; false when it did not, when the call failed
    // or when no system is connected.
    bool run(TBsComm *connection) const;

private:
    // Defines the parameters on the given variables.
    void define(TBsDescriptor &descriptor, QString *option, qint16 *retCode, QList<std::variant<QString, qint32>> &values) const;

    QString m_library;
    QString m_option;
    QList<Parm> m_parms;
};
