#pragma once

#include <QStringList>
#include <QThread>

#include <atomic>

class TBsCall;
class TBsComm;

// The worker of a queue of SQL statements or host commands: one call of the queue's
// host program per text, in order, on one connection; a text "END" ends the queue.
// Failures stop the queue only when it was told to stop at the first one (failedAt()
// then names it), except a lost connection: every text after it fails unsent, the
// commit too, rather than run on a new connection without the work that went with
// the old one; each server message is kept as the last message
// and, as the subclass decides, shown in the error box on the user-interface
// thread. Choosing Details there shows the joblog window once the queue has run.
// Names: PascalCase ones are the system's own and kept as it names them; camelCase
// functions and m_ members are ours.
class QueueWorker : public QThread
{
    Q_OBJECT

public:
    // The longest text the queue programs accept.
    static constexpr int MaxTextLength = 19998;

    TBsComm *connection() const { return BsComm1; }
    bool ErrorOccurred() const { return m_error; }
    // Makes the first failed text end the queue (nothing after it runs).
    void setStopAtFailure(bool stop) { m_stopAtFailure = stop; }
    // The position in the queue of the text that failed first; -1 when none did.
    int failedAt() const { return m_failedAt; }
    // The last server message of the run.
    QString msg() const { return m_msgText; }

protected:
    QueueWorker(TBsComm *system, const QStringList &queue, const QString &program,
                const QString &lengthName, const QString &textName);

    void run() override;
    // Runs one text; false when the call failed.
    bool runText(const QString &text);

    // Whether this server message gets the error box.
    virtual bool showsBox() const = 0;
    // What runs after the queue when it was not empty.
    virtual void afterQueue() {}

    bool detailsChosen() const { return m_showDetails; }

private:
    void serverMessage(const QString &text);

    TBsComm *BsComm1;
    QStringList m_queue;
    QString m_program;
    QString m_lengthName;
    QString m_textName;
    TBsCall *BsCall = nullptr;
    qint16 m_length = 0;
    QString m_text;
    QString m_msgText;
    std::atomic<bool> m_error = false;
    bool m_showDetails = false;
    bool m_stopAtFailure = false;
    bool m_connectionLost = false; // in this run: the texts after it fail unsent
    int m_failedAt = -1;
};
