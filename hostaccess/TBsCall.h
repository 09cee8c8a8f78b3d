#pragma once

#include <QByteArray>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

#include "hostaccess/wire/DataRecords.h"

class TBsComm;
class TBsDescriptor;

// One call of one host program on a connection. The caller sets the connection,
// the program (and library), the parameter descriptor and, for programs that return
// records, the read descriptor and the events; then calls Call() and reads Error()
// and its Out and InOut variables. A TBsCall may run any number of calls one after
// another. The descriptors are the caller's and must outlive the calls.
// Names: the published members keep the names the system gives them (PascalCase such as
// Call, Error, OnFormatChange); the internals are ours (camelCase, m_ members).
class TBsCall
{
public:
    using ProgramCallEvent = std::function<void(TBsCall *sender)>;
    using DescribeEvent =
        std::function<void(TBsDescriptor *desc, const QString &name, int rmtType, int rmtLen)>;
    using FormatChangeEvent = std::function<void(const QString &formatName)>;
    using DataEvent = std::function<void(TBsCall *sender)>;
    using RecordEvent = std::function<void(TBsCall *sender, QByteArrayView record)>;
    using ErrorEvent = std::function<void(TBsCall *sender, int error, const QString &msg)>;

    // Shows a kept server message of a call on `system`: the error box and, on Details,
    // that system's joblog window. Runs on the thread of the call.
    using ErrorBoxHook = std::function<void(TBsComm *system, const QString &text)>;

    explicit TBsCall(TBsComm *system = nullptr);
    ~TBsCall();
    TBsCall(const TBsCall &) = delete;
    TBsCall &operator=(const TBsCall &) = delete;

    TBsComm *System() const;
    QString ProgramName() const;
    void setProgramName(const QString &name);
    // "*LIBL" unless set.
    QString LibraryName() const;
    void setLibraryName(const QString &name);
    TBsDescriptor *ParmDescriptor() const;
    void setParmDescriptor(TBsDescriptor *descriptor);
    // Fields of returned records; record descriptions update it in place.
    TBsDescriptor *ReadDescriptor() const;
    void setReadDescriptor(TBsDescriptor *descriptor);
    bool ParallelExecution() const;
    void setParallelExecution(bool parallel);
    // Off for a call whose failure leaves no job log to show (the sign-on): its server
    // message then goes to a plain box without Details.
    void setJoblogAvailable(bool available) { m_joblogAvailable = available; }

    // The last call failed: no connection, a lost connection, or a server message.
    bool Error() const;
    // True while no call is in progress.
    bool EndOfData() const;

    // Runs the whole call: (re)connects when needed, sends the request, reads the
    // replies until the end of the call. Returns only when the call is over. Never
    // throws: what cannot be encoded or read ends the call with Error() set and its
    // text in OnCallError (or a box), and a reply that cannot be read drops the
    // connection as a socket failure would. A call started while another call on the
    // connection still reads its replies sends nothing and ends with Error() set.
    void Call();
    // Shows the kept server message through the error box hook and forgets it.
    void ShowJoblogDetails();

    // The error box of the suite; until one is installed the text goes to a box
    // of Dialogs. An empty hook restores that default.
    static void setErrorBoxHook(ErrorBoxHook hook);

    ProgramCallEvent OnProgramCall;  // after the request is sent
    DescribeEvent OnDescribe;        // per described field
    FormatChangeEvent OnFormatChange; // per named record description
    DataEvent OnDataAvailable;       // per decoded data record
    // Per data record, as received: when set, records are not decoded into the read
    // descriptor and OnDataAvailable is not fired; a WireError it throws abandons the
    // call as a value that cannot be converted does.
    RecordEvent OnRecord;
    // Per server message (error 0); without it the last text is kept and shown at the
    // end of the call. Also gets, with error -1, why a value of the call could not be
    // converted (the call is then abandoned; without it the text goes to a box).
    ErrorEvent OnCallError;

private:
    bool holdConnection();
    bool sendRequest();
    bool Read();
    bool describe(const QByteArray &message, bool named);
    void serverMessage(const QByteArray &message);
    bool endOfCall(const QByteArray &message);
    void nextRecord();
    bool dropConnection(const QString &reason);
    void abandon(const QString &text);
    void reportAbandoned();
    TBsDescriptor &parms();
    TBsDescriptor &fields();

    TBsComm *m_system = nullptr;
    TBsDescriptor *m_parmDescriptor = nullptr;
    TBsDescriptor *m_readDescriptor = nullptr;
    // Stand in when the caller gives no descriptor, so that replies are still read.
    std::unique_ptr<TBsDescriptor> m_ownParms;
    std::unique_ptr<TBsDescriptor> m_ownFields;
    QString m_program;
    QString m_library;
    bool m_error = false;
    bool m_parallel = false;
    bool m_endOfData = true;
    bool m_joblogAvailable = true;
    std::optional<DataRecords> m_records; // the rest of the current data-records reply
    QString m_msgText;   // the last server message when no OnCallError is set
    QString m_abandoned; // why values of this call could not be converted
};
