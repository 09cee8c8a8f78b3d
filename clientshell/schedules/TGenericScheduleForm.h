#pragma once

#include "clientshell/schedules/TScheduleEditor.h"

class QLabel;

// "Generic Schedule": the editor of a host schedule for any pair of host commands,
// its samples linked to the caller's schedule id in YKSCDCOL. Callers create it,
// may ask GetId() for a new schedule id, call SetUniqueVariables(), run it modally
// (Dialogs::execModal) and free it. An empty end command makes it start-only.
class TGenericScheduleForm : public TScheduleEditor
{
    Q_OBJECT

public:
    explicit TGenericScheduleForm(TBsComm *connection, QWidget *parent = nullptr);

    int ScheduleId = 0;
    QString ScheduleDescription;
    QString ScheduleType;
    QString StartCommand; // as the YKSCD column holds it
    QString EndCommand;
    QString JobName;
    QString JobD;
    QString JobdLib;
    QString collectionFlavor;

    QLabel *DescriptiveNameLabel = nullptr;
    QLineEdit *DescriptiveName = nullptr;
    QLineEdit *JobNameEditBox = nullptr;
    TBsObjCombo *JobdLibDropDown = nullptr;
    TBsObjCombo *JobdDropDown = nullptr;

    // Empty texts get the defaults: the program library, "YKTCP", "Quillantrex
    // scheduled entry", "YKGENERIC" and a blank flavour.
    void SetUniqueVariables(const QString &scheduleType, const QString &scheduleDescription,
                            const QString &startCommand, const QString &endCommand, int scheduleId,
                            const QString &jobName, const QString &jobD, const QString &jobdLib,
                            const QString &flavor);

protected:
    ScheduleTarget target() override;
    void activate() override;
    void resetJobTexts() override;
    // A schedule id of -1 (a failed id fetch) is never written.
    bool scheduleAccepted() override;

private:
    void showJobValues();
    void JobdLibDropDownExit();
    void JobdDropDownExit();
    bool eventFilter(QObject *watched, QEvent *event) override;
};
