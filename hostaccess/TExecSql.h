#pragma once

#include "hostaccess/QueueWorker.h"

// The worker of a queue of SQL statements (YKSQLEXEC, or YKSQLEXEC0 without commit):
// after the queue it commits unless told not to. Server messages get the error box
// until the user chooses Details; later ones in the same run are only kept.
// Names: PascalCase ones are the system's own and kept as it names them; camelCase
// functions and m_ members are ours.
class TExecSql : public QueueWorker
{
    Q_OBJECT

public:
    TExecSql(TBsComm *system, const QStringList &statements, bool noCommit, bool autoCommitOff,
             bool showErrorMsg);

protected:
    bool showsBox() const override;
    void afterQueue() override;

private:
    bool NoCommit;
    bool AutoCommitOff;
    bool ShowErrorMsg;
};
