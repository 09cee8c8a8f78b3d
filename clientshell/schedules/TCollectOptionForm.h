#pragma once

#include "clientshell/schedules/TScheduleEditor.h"

// "Statistics Collection": the collection schedule of one usage-tracking profile.
// Each sample is a start row calling YKPRFSTR and an end row calling YKPRFEND for
// the profile, linked to it in YKDTACOL. The opener sets the caption and ProfileId
// and runs it modally.
class TCollectOptionForm : public TScheduleEditor
{
    Q_OBJECT

public:
    explicit TCollectOptionForm(TBsComm *connection, QWidget *parent = nullptr);

    int ProfileId = 0;
    // The start command of the last sample written.
    QString StartCommand;
    QString EndCommand;

    QLineEdit *JobName = nullptr;
    TBsObjCombo *JobdLib = nullptr;
    TBsObjCombo *Jobd = nullptr;

protected:
    ScheduleTarget target() override;
    void activate() override;
    void resetJobTexts() override;

private:
    void JobdLibChange();
    // The command that calls `program` for the profile and a row id, as the column holds it.
    QString profileCall(const QString &program, const QString &rowId) const;
};
