#pragma once

#include <QString>
#include <QStringList>

// A queue of host commands run on the main window's active system through YKCMD,
// on a worker thread while the user interface waits behind the input filter. The
// queue is kept, so a second Execute runs the same commands again.
class TRunCmd
{
public:
    TRunCmd() = default;

    // False: no error box at all; the errors are only collected.
    bool DisplayError = true;

    void AddCmd(const QString &command);
    const QStringList &CmdList() const { return m_cmdList; }

    void Execute();

    bool ThreadActive() const { return m_threadActive; }
    // Whether a command of the last run failed, and the last server message of it.
    bool ErrorOccurred() const { return m_error; }
    QString msg() const { return m_msg; }

private:
    QStringList m_cmdList;
    bool m_threadActive = false;
    bool m_error = false;
    QString m_msg;
};
