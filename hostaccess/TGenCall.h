#pragma once

#include "hostaccess/RecordDecoder.h"
#include "hostaccess/RowStore.h"
#include "hostaccess/wire/TBsDescriptor.h"

#include <QThread>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class TBsCall;
class TBsComm;

// The worker of a result set's refresh: runs the program call and turns each
// record description into a column and each data record into a row of trimmed
// texts. Columns, rows and boxes reach the user-interface thread through the
// synchronous hand-over; rows travel in batches, always before the description or
// message that follows them, so their order is kept.
// Names: PascalCase ones are the system's own and kept as it names them; camelCase
// functions and m_ members are ours.
class TGenCall : public QThread
{
    Q_OBJECT

public:
    // A described field: its name, remote kind and length, its position in each row
    // and the size of its value buffer.
    using ColumnEvent = std::function<void(const QString &name, int rmtType, int rmtLen,
                                           int dataPos, int bufferSize)>;
    using RowsEvent = std::function<void(RowStore &&rows)>;

    TGenCall(TBsComm *system, const QString &program, const QString &library,
             TBsDescriptor *parms);
    ~TGenCall() override;

    // Both run on the user-interface thread while the worker waits.
    ColumnEvent OnColumn;
    RowsEvent OnRows;
    // On the user-interface thread: the owner of the events is going; later columns
    // and rows are dropped (the call still runs to its end, so that the
    // connection stays in step).
    void detach();

    // Bytes of rows collected before they are handed over: a few whole blocks of
    // the row store, so that little of a batch's last block goes unused.
    static constexpr qsizetype HandOverBytes = qsizetype(16) << 20;

    // After the run: the call could not be made, or it ended in an error.
    bool failed() const { return m_failed; }
    // After the run: the host's error message was shown to the user (its box).
    bool errorShown() const { return m_errorShown; }

protected:
    void run() override;

private:
    void OnDescribe(const QString &name, int rmtType, int rmtLen);
    void OnRecord(QByteArrayView record);
    void OnDataAvailable();
    void handOverWhenFull();
    void OnCallError(const QString &msg);
    void handOverRows();
    bool callProgram();

    TBsComm *m_system;
    QString m_program;
    QString m_library;
    TBsDescriptor *m_parms;
    TBsDescriptor hRead;
    std::vector<std::unique_ptr<char[]>> DataList; // one zero-terminated buffer per field
    std::vector<int> m_bufferSizes;
    std::vector<QByteArrayView> m_values;
    RowStore m_batch;
    std::optional<RecordDecoder> m_decoder; // the current description's table, if any
    bool m_decoderChecked = false;
    int CurPos = 0;
    bool showDetails = false;
    bool m_failed = true;
    bool m_errorShown = false;
};
