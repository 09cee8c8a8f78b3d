/*
 * Runs one host program call on the worker thread and turns its field descriptions into columns
 * and its records into row batches for the user-interface thread. Each description adds a value
 * buffer and a read definition to hRead. Records then fill m_batch, either through a RecordDecoder
 * or through those buffers. The batch goes out through OnRows when it passes HandOverBytes, before
 * each new description or error, and after the call.
 */
#include "hostaccess/TGenCall.h"

#include "hostaccess/HostText.h"
#include "hostaccess/ServerErrorBox.h"
#include "hostaccess/TBsCall.h"
#include "platform/UiThread.h"

#include <algorithm>
#include <cstring>

namespace {

// Numbers arrive as decimal text.
int bufferSize(int rmtType, int rmtLen)
{
    // Numeric kinds get a fixed buffer whatever their length. Any other kind gets its length plus
    // one for the terminator, so a length of 10 gives 11 and a negative length gives 1.
    if (rmtType == Wire::RemoteShort || rmtType == Wire::RemoteLong
        || rmtType == Wire::RemoteLongLong) {
        return 32;
    }
    return std::max(rmtLen, 0) + 1;
}

} // namespace

TGenCall::TGenCall(TBsComm *system, const QString &program, const QString &library,
                   TBsDescriptor *parms)
    : m_system(system), m_program(program), m_library(library), m_parms(parms)
{
}

TGenCall::~TGenCall() = default;

void TGenCall::detach()
{
    OnColumn = {};
    OnRows = {};
}

void TGenCall::run()
{
    if (!m_system) {
        m_failed = true;
        return;
    }
    // The last partial batch goes out only after the call has ended, and the job log, when the
    // user asked for it, only after that.
    m_failed = !callProgram();
    handOverRows();
    if (showDetails)
        ServerErrorBox::showJoblog(m_system);
}

bool TGenCall::callProgram()
{
    TBsCall call(m_system);
    call.setProgramName(m_program);
    if (!m_library.isEmpty())
        call.setLibraryName(m_library);
    call.setParmDescriptor(m_parms);
    call.setReadDescriptor(&hRead);
    call.OnDescribe = [this](TBsDescriptor *, const QString &name, int rmtType, int rmtLen) {
        OnDescribe(name, rmtType, rmtLen);
    };
    call.OnRecord = [this](TBsCall *, QByteArrayView record) { OnRecord(record); };
    call.OnCallError = [this](TBsCall *, int, const QString &msg) { OnCallError(msg); };
    call.Call();
    return !call.Error();
}

void TGenCall::OnDescribe(const QString &name, int rmtType, int rmtLen)
{
    // Rows read under the earlier descriptions must reach the user interface before this column
    // does.
    handOverRows();
    const int size = bufferSize(rmtType, rmtLen);
    const int position = CurPos++;
    UiThread::run([&] {
        if (OnColumn)
            OnColumn(name, rmtType, rmtLen, position, size);
    });
    DataList.push_back(std::make_unique<char[]>(size_t(size)));
    m_bufferSizes.push_back(size);
    hRead.Define(trimmedHostText(name), Wire::LocalCStr, size, DataList.back().get());
    // The field list has changed, so the next record rebuilds the decoder over all the buffers.
    m_decoder.reset();
    m_decoderChecked = false;
}

// Records go straight into the rows by the description's table when it has one,
// else through the field buffers.
void TGenCall::OnRecord(QByteArrayView record)
{
    if (!m_decoderChecked) {
        std::vector<const char *> buffers;
        for (const auto &buffer : DataList)
            buffers.push_back(buffer.get());
        m_decoder = RecordDecoder::forFields(hRead, buffers, m_bufferSizes);
        m_decoderChecked = true;
    }
    if (m_decoder) {
        m_decoder->appendRow(record, m_batch);
        handOverWhenFull();
        return;
    }
    hRead.decodeReadBack(record.data(), record.size());
    OnDataAvailable();
}

void TGenCall::OnDataAvailable()
{
    m_values.resize(DataList.size());
    for (size_t i = 0; i < DataList.size(); ++i) {
        const char *buffer = DataList[i].get();
        // strnlen keeps the read inside the buffer even when a value fills it without a
        // terminator. The views point into the buffers and hold only until the next record
        // overwrites them.
        const size_t length = strnlen(buffer, size_t(m_bufferSizes[i]));
        m_values[i] = trimmedHostBytes(QByteArrayView(buffer, qsizetype(length)));
    }
    m_batch.appendRow(m_values.data(), int(m_values.size()));
    handOverWhenFull();
}

void TGenCall::handOverWhenFull()
{
    if (m_batch.memoryUsed() >= HandOverBytes)
        handOverRows();
}

void TGenCall::OnCallError(const QString &msg)
{
    m_failed = true;
    m_errorShown = true;
    handOverRows();
    if (ServerErrorBox::ask(msg))
        showDetails = true;
}

void TGenCall::handOverRows()
{
    if (m_batch.isEmpty())
        return;
    UiThread::run([this] {
        if (OnRows)
            OnRows(std::move(m_batch));
    });
    // The moved-from batch is replaced by an empty one; when OnRows is unset, the rows are
    // dropped.
    m_batch = RowStore();
}
