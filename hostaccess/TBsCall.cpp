/*
 * Runs one host program call on a TBsComm connection. Call resets the last call's state, holds the
 * connection, sends the request built from the parameter descriptor, then loops over Read until
 * the end-of-call reply or a failure. Read sorts the replies by type: record descriptions rebuild
 * the read descriptor, data records are handed out one per Read through m_records, server messages
 * set the error, and the end-of-call reply decodes the returned parameters. Conversion failures
 * are kept in m_abandoned and reported once at the end, while unreadable replies drop the
 * connection.
 */
#include "hostaccess/TBsCall.h"

#include "hostaccess/TBsComm.h"
#include "hostaccess/wire/CallRequest.h"
#include "hostaccess/wire/ReplyReader.h"
#include "hostaccess/wire/TBsDescriptor.h"
#include "hostaccess/wire/WireError.h"
#include "platform/Dialogs.h"

#include <QMutex>
#include <QMutexLocker>
#include <QScopeGuard>
#include <utility>

namespace {

QMutex hookMutex;
TBsCall::ErrorBoxHook &errorBoxHook()
{
    static TBsCall::ErrorBoxHook hook;
    return hook;
}

} // namespace

TBsCall::TBsCall(TBsComm *system)
    : m_system(system)
    , m_library(QStringLiteral("*LIBL"))
{
}

TBsCall::~TBsCall() = default;

TBsComm *TBsCall::System() const
{
    return m_system;
}

QString TBsCall::ProgramName() const
{
    return m_program;
}

void TBsCall::setProgramName(const QString &name)
{
    m_program = name;
}

QString TBsCall::LibraryName() const
{
    return m_library;
}

void TBsCall::setLibraryName(const QString &name)
{
    m_library = name;
}

TBsDescriptor *TBsCall::ParmDescriptor() const
{
    return m_parmDescriptor;
}

void TBsCall::setParmDescriptor(TBsDescriptor *descriptor)
{
    m_parmDescriptor = descriptor;
}

TBsDescriptor *TBsCall::ReadDescriptor() const
{
    return m_readDescriptor;
}

void TBsCall::setReadDescriptor(TBsDescriptor *descriptor)
{
    m_readDescriptor = descriptor;
}

bool TBsCall::ParallelExecution() const
{
    return m_parallel;
}

void TBsCall::setParallelExecution(bool parallel)
{
    m_parallel = parallel;
}

bool TBsCall::Error() const
{
    return m_error;
}

bool TBsCall::EndOfData() const
{
    return m_endOfData;
}

void TBsCall::setErrorBoxHook(ErrorBoxHook hook)
{
    const QMutexLocker locker(&hookMutex);
    errorBoxHook() = std::move(hook);
}

void TBsCall::Call()
{
    // These are cleared for each call, so a TBsCall reused for another call carries no error,
    // message, reason or leftover records from the last one.
    m_error = false;
    m_msgText.clear();
    m_abandoned.clear();
    m_records.reset();
    if (!m_system) {
        m_error = true;
        return;
    }
    // On refusal beginCall never succeeded, so endCall is not called here, because it would
    // release another call's hold.
    if (!holdConnection()) {
        m_error = true;
        reportAbandoned();
        return;
    }
    {
        // The guard ends with this block, so the connection is free before the joblog box below
        // runs events that may start another call.
        const auto release = qScopeGuard([this] { m_system->endCall(); });
        if (!sendRequest()) {
            m_error = true;
        } else {
            m_endOfData = false;
            if (OnProgramCall)
                OnProgramCall(this);
            // The loop ends when the end-of-call reply sets m_endOfData, or when Read fails
            // because the connection is gone.
            while (!m_endOfData && Read()) {
            }
        }
        // These are set on every path, so the next Call finds nothing left to read.
        m_endOfData = true;
        m_records.reset();
    }
    if (!m_msgText.isEmpty())
        ShowJoblogDetails();
    reportAbandoned();
}

// Connects (a lost connection signs on again here) and takes the connection for this
// call's replies. Another call still reading its replies means this one was started
// from inside it: neither a reconnect, which would close its socket, nor a request.
bool TBsCall::holdConnection()
{
    const QString program = m_program.toUpper();
    std::optional<QString> holder = m_system->callInProgress();
    if (!holder) {
        if (!m_system->Connected())
            m_system->Connect();
        if (!m_system->Connected())
            return false;
        // beginCall can still refuse when the connection was taken after callInProgress was asked,
        // and the holder is then read again to name it.
        if (m_system->beginCall(program))
            return true;
        holder = m_system->callInProgress();
    }
    // For example, abc called on SYS1 while XYZ holds it keeps "ABC was not called: SYS1 is still
    // answering the call of XYZ."
    abandon(QStringLiteral("%1 was not called: %2 is still answering the call of %3.")
                .arg(program, m_system->SystemName(), holder.value_or(QString())));
    return false;
}

bool TBsCall::sendRequest()
{
    try {
        auto request = CallRequest::build(m_program, m_library, m_parallel, false, parms());
        if (!request) {
            abandon(request.error());
            return false;
        }
        m_system->Send(request.value());
    } catch (const WireError &error) {
        abandon(error.text());
        return false;
    }
    // Send marks the connection not connected when sending fails, so this tells whether the
    // request went out.
    return m_system->Connected();
}

// One step: the next data record, or the replies up to the next data record or the
// end of the call. False when the call cannot go on (the connection is gone).
bool TBsCall::Read()
{
    if (m_records) {
        nextRecord();
        return true;
    }
    for (;;) {
        QByteArray message;
        // Receive has already reported the failure and marked the connection, so only the call's
        // error is set here.
        if (!m_system->Receive(message)) {
            m_error = true;
            return false;
        }
        const auto type = ReplyReader::replyType(message);
        if (!type)
            return dropConnection(type.error());
        switch (type.value()) {
        case Wire::DataRecordsReply: {
            auto records = DataRecords::open(message, fields().totalLength());
            if (!records)
                return dropConnection(records.error());
            if (records->atEnd())
                continue;
            m_records = std::move(records).value();
            nextRecord();
            return true;
        }
        case Wire::RecordDescriptionReply:
        case Wire::NamedRecordDescriptionReply:
            if (!describe(message, type.value() == Wire::NamedRecordDescriptionReply))
                return false;
            break;
        case Wire::ServerMessageReply:
            serverMessage(message);
            break;
        case Wire::EndOfCallReply:
            // The end-of-call reply ends Read with true, even after a conversion failure, and the
            // Call loop then stops through m_endOfData.
            return endOfCall(message);
        default:
            break; // replies of other types carry nothing for the client
        }
    }
}

// Once a value failed to convert, the rest of the call's replies are read but not
// decoded, so that the connection stays in step.
void TBsCall::nextRecord()
{
    const QByteArrayView record = m_records->next();
    // After the first abandoned value, no record reaches OnRecord, the descriptor or
    // OnDataAvailable.
    bool decoded = m_abandoned.isEmpty();
    if (decoded) {
        try {
            if (OnRecord)
                OnRecord(this, record);
            else
                fields().decodeReadBack(record.data(), record.size());
        } catch (const WireError &error) {
            abandon(error.text());
            decoded = false;
        }
    }
    if (m_records->atEnd())
        m_records.reset();
    if (decoded && OnDataAvailable && !OnRecord)
        OnDataAvailable(this);
}

bool TBsCall::describe(const QByteArray &message, bool named)
{
    const auto description = ReplyReader::recordDescription(message);
    if (!description)
        return dropConnection(description.error());
    if (named && OnFormatChange)
        OnFormatChange(description->formatName);

    TBsDescriptor &descriptor = fields();
    try {
        descriptor.restartDescription();
        for (const FieldDescription &field : description->fields) {
            descriptor.describeField(field.name, field.remoteType, field.remoteLength);
            if (OnDescribe)
                OnDescribe(&descriptor, field.trimmedName(), field.remoteType, field.remoteLength);
        }
    } catch (const WireError &error) {
        return dropConnection(error.text());
    }
    return true;
}

void TBsCall::serverMessage(const QByteArray &message)
{
    const auto server = ReplyReader::serverMessage(message);
    // A server message that cannot be read still counts as one, with the reading error as its
    // text.
    const QString text = server ? server->text : server.error();
    // Error() is set even when OnCallError takes the text. Without a handler, each later message
    // replaces the kept one.
    m_error = true;
    if (OnCallError)
        OnCallError(this, 0, text);
    else
        m_msgText = text;
}

bool TBsCall::endOfCall(const QByteArray &message)
{
    // This is set before the data is read, so the Call loop ends even when the area is unreadable.
    m_endOfData = true;
    const auto area = ReplyReader::endOfCallData(message);
    if (!area)
        return dropConnection(area.error());
    // Returned parameters are decoded only while no value has been abandoned.
    if (m_abandoned.isEmpty()) {
        try {
            parms().decodeReadBack(area->constData(), area->size());
        } catch (const WireError &error) {
            abandon(error.text());
        }
    }
    return true;
}

// What the host sent cannot be read: the rest of the reply cannot be trusted either.
bool TBsCall::dropConnection(const QString &reason)
{
    m_error = true;
    m_system->dropConnection(reason);
    return false;
}

void TBsCall::abandon(const QString &text)
{
    m_error = true;
    if (m_abandoned.isEmpty())
        m_abandoned = text;
}

void TBsCall::reportAbandoned()
{
    const QString text = std::exchange(m_abandoned, QString());
    if (text.isEmpty())
        return;
    if (OnCallError)
        OnCallError(this, -1, text);
    else
        Dialogs::showMessage(text);
}

void TBsCall::ShowJoblogDetails()
{
    const QString text = std::exchange(m_msgText, QString());
    ErrorBoxHook hook;
    {
        const QMutexLocker locker(&hookMutex);
        // The hook is copied under the lock and called outside it, so a hook whose boxes set the
        // hook again does not wait on the mutex.
        hook = errorBoxHook();
    }
    // Without a hook, or for a call with no job log such as the sign-on, the user gets a plain
    // error box with OK.
    if (hook && m_joblogAvailable)
        hook(System(), text);
    else
        Dialogs::messageDlg(text, Dialogs::Icon::Error, Dialogs::Ok);
}

TBsDescriptor &TBsCall::parms()
{
    if (m_parmDescriptor)
        return *m_parmDescriptor;
    if (!m_ownParms)
        m_ownParms = std::make_unique<TBsDescriptor>();
    return *m_ownParms;
}

TBsDescriptor &TBsCall::fields()
{
    if (m_readDescriptor)
        return *m_readDescriptor;
    if (!m_ownFields)
        m_ownFields = std::make_unique<TBsDescriptor>();
    return *m_ownFields;
}
