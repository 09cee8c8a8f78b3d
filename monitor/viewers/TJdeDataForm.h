#pragma once

#include "monitor/viewers/ServerTextViewer.h"

// The OneWorld log viewer: a server log file read from the host job's current
// directory through YKJDELOG, in chunks that are put back together into lines.
class TJdeDataForm : public ServerTextViewer
{
    Q_OBJECT

public:
    explicit TJdeDataForm(TBsComm *connection, QWidget *parent = nullptr);

    QString FileName; // "jde" or "jdedebug", "_", the job number, ".log"
    QString Folder;   // the IFS folder named in JDE.INI, for the error message

protected:
    void load(TBsComm *system) override;
};
