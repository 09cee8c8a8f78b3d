#pragma once

#include "monitor/viewers/ServerTextViewer.h"

// The server data viewer: the text a host program gives for a job, one line a
// record. Only YKCACHEDMP (the job's plan cache data) is known; another program is
// called without parameters and shows nothing.
class TRichEditForm : public ServerTextViewer
{
    Q_OBJECT

public:
    TRichEditForm(QWidget *parent, TBsComm *connection, const QString &job, const QString &program);

protected:
    void load(TBsComm *system) override;

private:
    QString m_job;
    QString m_program;
};
