#pragma once

#include "hostaccess/RowStore.h"
#include "hostaccess/wire/TBsDescriptor.h"

#include <QThread>

#include <memory>
#include <vector>

class TBsCall;
class TBsComm;
class TBsResults;

// The worker of a result set's refresh: runs the program call and turns each
// record description into columns and each data record into a row of trimmed
// texts. Columns, rows and boxes reach the result set on the user-interface thread
// through the synchronous hand-over; rows travel in batches, always before the
// description or message that follows them, so their order is kept.
class TGenCall : public QThread
{
    Q_OBJECT

public:
    TGenCall(TBsResults *resultSet, TBsComm *system, const QString &program,
             const QString &library, TBsDescriptor *parms);
    ~TGenCall() override;

    // Bytes of rows collected before they are handed over: a few whole blocks of
    // the row store, so that little of a batch's last block goes unused.
    static constexpr qsizetype HandOverBytes = qsizetype(16) << 20;

    // After the run: the call could not be made, or it ended in an error.
    bool failed() const { return m_failed; }

protected:
    void run() override;

private:
    void OnDescribe(const QString &name, int rmtType, int rmtLen);
    void OnDataAvailable();
    void OnCallError(const QString &msg);
    void handOverRows();
    bool callProgram();

    TBsResults *ResultSet;
    TBsComm *m_system;
    QString m_program;
    QString m_library;
    TBsDescriptor *m_parms;
    TBsDescriptor hRead;
    std::vector<std::unique_ptr<char[]>> DataList; // one zero-terminated buffer per field
    std::vector<int> m_bufferSizes;
    std::vector<QByteArrayView> m_values;
    RowStore m_batch;
    int CurPos = 0;
    bool showDetails = false;
    bool m_failed = true;
};
