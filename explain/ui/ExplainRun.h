#pragma once

#include "explain/run/ExplainOptions.h"
#include "explain/input/MonitorRows.h"

#include <QString>
#include <QStringList>

#include <memory>

class TBsComm;
class TBsResults;

// The host side of one explain on the window's connection: the commands that
// prepare the job, YKEXPLAIN with the statement and its options, the commands that end
// it and the re-read of the monitor records. Each step is a modal wait of its own.
class ExplainRun
{
public:
    explicit ExplainRun(TBsComm *connection);
    ~ExplainRun();

    // Runs the explain of a statement as it is sent (ExplainSteps::sentText).
    void run(const QString &sent, const ExplainOptions &options, const QString &as400Version);

    // The message rows of the last run (1STLEVEL, 2NDLEVEL, REPLACEMENT) and the
    // monitor records; the window shows the first in its log grid.
    TBsResults &messageRows() const { return *m_messages; }
    TBsResults &DbMon() const { return *m_dbMon; }
    // The REPLACEMENT texts in the order the host returned them.
    const QStringList &MsgList() const { return m_msgList; }
    MonitorRows monitorRows() const;
    // The run's own elapsed time as the pseudo message "CPF427F:)" + whole seconds.
    QString elapsedMessage() const { return m_elapsed; }

private:
    TBsComm *m_connection;
    std::unique_ptr<TBsResults> m_messages;
    std::unique_ptr<TBsResults> m_dbMon;
    QStringList m_msgList;
    QString m_elapsed;
};
