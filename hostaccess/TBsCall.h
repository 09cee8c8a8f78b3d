#pragma once

#include <QByteArray>
#include <QString>
#include <functional>

class TBsComm;
class TBsDescriptor;

// One call of one host program on a connection. The caller sets the connection,
// the program (and library), the parameter descriptor and, for programs that return
// records, the read descriptor and the events; then calls Call() and reads Error()
// and its Out and InOut variables. A TBsCall may run any number of calls one after
// another. The descriptors are the caller's and must outlive the calls.
class TBsCall
{
public:
    using ProgramCallEvent = std::function<void(TBsCall *sender)>;
    using DescribeEvent =
        std::function<void(TBsDescriptor *desc, const QString &name, int rmtType, int rmtLen)>;
    using FormatChangeEvent = std::function<void(const QString &formatName)>;
    using DataEvent = std::function<void(TBsCall *sender)>;
    using ErrorEvent = std::function<void(TBsCall *sender, int error, const QString &msg)>;

    // Shows a kept server message: the error box and, on Details, the joblog window.
    // Runs on the thread of the call.
    using ErrorBoxHook = std::function<void(const QString &text)>;

    explicit TBsCall(TBsComm *system = nullptr);
    ~TBsCall();
    TBsCall(const TBsCall &) = delete;
    TBsCall &operator=(const TBsCall &) = delete;

    TBsComm *System() const;
    void setSystem(TBsComm *system);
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

    // The last call failed: no connection, a lost connection, or a server message.
    bool Error() const;
    // True while no call is in progress.
    bool EndOfData() const;

    // Runs the whole call: (re)connects when needed, sends the request, reads the
    // replies until the end of the call. Returns only when the call is over.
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
    ErrorEvent OnCallError;          // per server message; without it the last text is kept

private:
    bool Read();
    bool receive();
    void decodeRecord();
    void describe(const QByteArray &message, bool named);
    void serverMessage(const QByteArray &message);
    void endOfCall(const QByteArray &message);
    void fail();

    TBsComm *m_system = nullptr;
    TBsDescriptor *m_parmDescriptor = nullptr;
    TBsDescriptor *m_readDescriptor = nullptr;
    QString m_program;
    QString m_library;
    bool m_error = false;
    bool m_parallel = false;
    bool m_endOfData = true;
    QByteArray m_message;  // the reply being read
    int m_recordPos = 0;   // next record in m_message
    QString m_msgText;     // the last server message when no OnCallError is set
};
