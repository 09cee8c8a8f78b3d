#pragma once

#include "monitor/viewers/ServerTextViewer.h"

// The job data viewer: the spooled output of a display command (DSPJOB ...
// OUTPUT(*PRINT)) read through YKSPDSPCMD, without its page headers.
class TJobDataForm : public ServerTextViewer
{
    Q_OBJECT

public:
    explicit TJobDataForm(TBsComm *connection, QWidget *parent = nullptr);

    QString CommandText;
    QString SpooledFile; // QPJOBLOG or QPDSPJOB

    // One spooled line of the listing.
    void LoadJobInfo(const QString &record);

protected:
    void load(TBsComm *system) override;

private:
    class SpooledListing *m_listing = nullptr;
};
