#pragma once

#include "hostaccess/forms/TJoblogDetailsForm.h"

class TBsComm;

// The frame the monitor's server text viewers share: the joblog window's menus, find,
// print and text settings (under the viewer's own key), and a load that runs on a
// worker thread while its lines are added on the user-interface thread with the
// text's updates held. The progress box appears only for a load that lasts more than
// 5 seconds, creeps up to its cap, and stays until the load ends.
class ServerTextViewer : public TJoblogDetailsForm
{
    Q_OBJECT

public:
    void RefreshClick() override;
    void TimerTimer() override;

    // The lines the last load added.
    int shownLines() const { return m_shownLines; }

protected:
    struct Progress
    {
        QString caption;
        QString status;
        int cap; // the timer does not push the bar past it
    };

    ServerTextViewer(QWidget *parent, TBsComm *connection, const QString &settingsKey, const Progress &progress);

    // Calls the host and adds the text; tells the user when the call failed.
    virtual void load(TBsComm *system) = 0;

    void addLine(const QString &line);
    void setBar(int value);
    int bar() const;

private:
    Progress m_progress;
    int m_shownLines = 0;
};
