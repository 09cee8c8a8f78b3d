#pragma once

#include "hostsim/handlers/RecordLayout.h"
#include "hostsim/server/HeldRowBudget.h"
#include "hostsim/sql/SqlResult.h"

#include <optional>

class ProgramCall;

// Sends a statement's rows to a call as SQLite reads them, when the declared column
// types settle the record layout. When they do not (an expression, text of no
// declared length) the layout depends on the values: the rows are held, at most
// MaxHeldRows of them and `maxHeldBytes` of memory, and sent once the statement has
// ended. Rows that need more memory, or that the layout refuses, end the call with
// a host message instead.
class RowSender
{
public:
    static constexpr int MaxHeldRows = 200000;

    // Rows held count against `maxHeldBytes` and the host's budget for all selects.
    RowSender(ProgramCall &call, qint64 maxHeldBytes, HeldRowBudget &host);
    ~RowSender();
    RowSender(const RowSender &) = delete;
    RowSender &operator=(const RowSender &) = delete;

    // Valid as long as this sender.
    RowSink sink();
    // Sends the held rows, if any; only after the statement ended well.
    void finish();

private:
    void start(const QList<ResultColumn> &columns);
    bool take(const QVariantList &row);
    bool hold(const QVariantList &row);
    bool takeInPlace(const SqlRow &row);

    ProgramCall &m_call;
    std::optional<RecordLayout> m_layout;
    RecordBuffer m_record; // the record being encoded, reused
    ResultTable m_held;
    qint64 m_maxHeldBytes;
    qint64 m_heldBytes = 0; // reserved from the host's budget
    HeldRowBudget &m_host;
    std::optional<HostMessage> m_refusal;
};
