/*
 * Sends each queued text to one host program through a single reused call, passing it as a length
 * and a text parameter. The run stops at an END entry or, when stopping is set, at the first
 * failure. It refuses every text once the connection was lost. Every error goes through
 * serverMessage, which may ask for the job log shown after the queue.
 */
#include "hostaccess/QueueWorker.h"

#include "hostaccess/ServerErrorBox.h"
#include "hostaccess/TBsCall.h"
#include "hostaccess/TBsComm.h"
#include "hostaccess/wire/TBsDescriptor.h"

QueueWorker::QueueWorker(TBsComm *system, const QStringList &queue, const QString &program,
                         const QString &lengthName, const QString &textName)
    : BsComm1(system), m_queue(queue), m_program(program), m_lengthName(lengthName),
      m_textName(textName)
{
}

void QueueWorker::run()
{
    if (m_queue.isEmpty())
        return;
    if (!BsComm1) {
        serverMessage(QStringLiteral("No system is connected.  Connect to a system and try "
                                     "again."));
        return;
    }
    TBsDescriptor parms;
    // The descriptor points at m_length and m_text, so runText only has to fill those members
    // before each Call.
    parms.DefineParm(m_lengthName, &m_length, Wire::RemoteShort, 2, Wire::UsageIn);
    parms.DefineParm(m_textName, &m_text, Wire::RemoteVChar, MaxTextLength + 2, Wire::UsageIn);
    TBsCall call(BsComm1);
    call.setProgramName(m_program);
    call.setParmDescriptor(&parms);
    call.OnCallError = [this](TBsCall *, int, const QString &text) { serverMessage(text); };
    BsCall = &call;
    for (qsizetype i = 0; i < m_queue.size(); ++i) {
        // A text that is exactly END ends the queue; it and the texts after it are not run.
        if (m_queue.at(i) == QLatin1String("END"))
            break;
        // Only the first failure's position is kept.
        if (!runText(m_queue.at(i)) && m_failedAt < 0) {
            m_failedAt = int(i);
            if (m_stopAtFailure)
                break;
        }
    }
    afterQueue();
    // Cleared because the call lives on this stack frame.
    BsCall = nullptr;
    if (m_showDetails)
        ServerErrorBox::showJoblog(BsComm1);
}

bool QueueWorker::runText(const QString &text)
{
    // What ran before a lost connection went with the host's job: the texts after it
    // (and a commit) must not take effect without it on a new one.
    if (m_connectionLost) {
        m_error = true;
        return false;
    }
    if (text.size() > MaxTextLength) {
        serverMessage(QStringLiteral("The text is %1 characters long; the host accepts at "
                                     "most %2:\n%3")
                          .arg(text.size())
                          .arg(MaxTextLength)
                          .arg(text.left(80)));
        return false;
    }
    m_length = qint16(text.size());
    m_text = text;
    BsCall->Call();
    // Checked after every call, so one dropped connection refuses the rest of the queue.
    if (!BsComm1->Connected())
        m_connectionLost = true;
    if (BsCall->Error())
        m_error = true;
    return !BsCall->Error();
}

void QueueWorker::serverMessage(const QString &text)
{
    m_error = true;
    m_msgText = text;
    if (showsBox() && ServerErrorBox::ask(text))
        m_showDetails = true;
}
