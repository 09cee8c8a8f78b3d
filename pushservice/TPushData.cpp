/*
 * Splits a TCP table of fixed-length rows into chunks of at most MaxRowsPerCall rows and sends
 * each chunk to the host as one program call on the current connection. pushData checks the byte
 * count against the row count, then walks the rows in order and hands each slice to pushCall,
 * which builds the three-parameter descriptor and runs the call. Errors from either step go into
 * m_errorText and an error event. The first failed call stops the rest.
 */
#include "pushservice/TPushData.h"

#include "hostaccess/TBsCall.h"
#include "hostaccess/wire/TBsDescriptor.h"
#include "hostaccess/wire/TcpRows.h"
#include "hostaccess/wire/WireConstants.h"
#include "platform/service/EventLog.h"
#include "pushservice/ServiceTexts.h"

#include <algorithm>

// This is checked both ways at compile time: MaxRowsPerCall rows fit the buffer and one row more
// would not, so changing the fixed length, the row length or the buffer size without changing
// MaxRowsPerCall breaks the build.
static_assert(TPushData::FixedRequestLength + TcpRows::RowLength * TPushData::MaxRowsPerCall
                  <= Wire::RequestBufferSize
              && TPushData::FixedRequestLength + TcpRows::RowLength * (TPushData::MaxRowsPerCall + 1)
                  > Wire::RequestBufferSize,
              "one push call fills the request buffer with whole rows");

TPushData::TPushData(EventLog &events)
    : m_events(events)
{
}

int TPushData::pushData(quint32 localIp, quint16 rowCount, const char *rows, quint32 length)
{
    // A mismatch is refused before any call, so a table that cannot be cut into whole rows is
    // never partly sent.
    if (length != quint32(rowCount) * TcpRows::RowLength) {
        m_errorText = QStringLiteral("The table of %1 rows came with %2 bytes.").arg(rowCount).arg(length);
        m_events.error(ServiceTexts::pushFailed(m_errorText));
        return 1;
    }
    // Example: 3000 rows go as calls of 1361, 1361 and 278 rows, at row offsets 0, 1361 and 2722.
    // Zero rows make no call and return 0.
    for (int first = 0; first < rowCount; first += MaxRowsPerCall) {
        const int count = std::min(MaxRowsPerCall, rowCount - first);
        // The qsizetype casts keep the offset and length arithmetic in pointer width.
        const QByteArray list(rows + qsizetype(first) * TcpRows::RowLength,
                              qsizetype(count) * TcpRows::RowLength);
        // The host takes the address as the signed 32-bit value of the same bits.
        if (!pushCall(qint32(localIp), qint16(count), list))
            return 1;
    }
    return 0;
}

bool TPushData::pushCall(qint32 localIp, qint16 rowCount, QByteArray list)
{
    if (!m_connection) {
        m_errorText = QStringLiteral("Not connected.");
        m_events.error(ServiceTexts::pushFailed(m_errorText));
        return false;
    }
    TBsDescriptor parms;
    parms.DefineParm(QStringLiteral("LOCALIP"), &localIp, Wire::RemoteLong, 4, Wire::UsageIn);
    parms.DefineParm(QStringLiteral("NUMELEMS"), &rowCount, Wire::RemoteShort, 2, Wire::UsageIn);
    parms.DefineParm(QStringLiteral("LIST"), Wire::LocalByte, int(list.size()), list.data(),
                     Wire::RemoteByte, int(list.size()), Wire::UsageIn);

    TBsCall call(m_connection);
    call.setProgramName(QStringLiteral("YKIP"));
    call.setLibraryName(QStringLiteral("*LIBL"));
    call.setParmDescriptor(&parms);
    // The handler stores and logs the host's message. The result of pushCall comes from
    // call.Error() below.
    call.OnCallError = [this](TBsCall *, int, const QString &msg) {
        m_errorText = msg;
        m_events.error(ServiceTexts::pushFailed(msg));
    };
    call.Call();
    return !call.Error();
}
