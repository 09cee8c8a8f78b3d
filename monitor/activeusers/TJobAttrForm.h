#pragma once

#include "monitor/activeusers/AttributeDialog.h"

class QComboBox;
struct JobAttributeChange;

// "Change Job Attributes": run priority, time slice, lock wait time and purge of the
// selected jobs; Apply sends CHGJOB with the changed ones, one command per job.
class TJobAttrForm : public AttributeDialog
{
    Q_OBJECT

public:
    explicit TJobAttrForm(TBsComm *connection, QWidget *parent = nullptr);

    QComboBox *RunPty = nullptr;
    QComboBox *TimeSlice = nullptr;
    QComboBox *LockWait = nullptr;
    QComboBox *Purge = nullptr;

protected:
    Applied apply() override;

private:
    QComboBox *addCombo(const char *name, const QStringList &items, const QString &text);
    JobAttributeChange change() const;
};
