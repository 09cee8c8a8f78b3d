#pragma once

#include "pushservice/PushWorker.h"

#include <QByteArray>
#include <QString>

class EventLog;
class TBsComm;

// The push object: sends the rows of a TCP table to the host program YKIP with the
// PC's local IP, on the worker's thread. One call carries at most MaxRowsPerCall rows
// (its request must fit the host-access request buffer); a larger table goes in
// several calls of whole rows, in order. A failed call writes an error event.
// Names: the published members keep the names the system gives them; the internals
// are ours (camelCase, m_ members).
class TPushData : public PushWorker::Pusher
{
public:
    // Bytes of a YKIP request besides its rows: header, program and library names,
    // the three parameter entries and the LOCALIP and NUMELEMS values.
    static constexpr int FixedRequestLength = 87;
    static constexpr int MaxRowsPerCall = 1361;

    explicit TPushData(EventLog &events);

    // The connection to call on; set after each (re)connect.
    void setConnection(TBsComm *connection) { m_connection = connection; }

    // 0 when every call was sent, 1 at the first that failed (the rest are not sent).
    // `length` must be rowCount rows.
    int pushData(quint32 localIp, quint16 rowCount, const char *rows, quint32 length) override;

    // The text of the last call error.
    QString errorText() const { return m_errorText; }

private:
    bool pushCall(qint32 localIp, qint16 rowCount, QByteArray list);

    EventLog &m_events;
    TBsComm *m_connection = nullptr;
    QString m_errorText;
};
