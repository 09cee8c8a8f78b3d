#pragma once

#include "resources/pages/EditorPage.h"

class QCheckBox;
class QLineEdit;
class QPushButton;
class TBsComm;
class TBsObjCombo;

// "Tracking": what the policy managers log of the command's use and where the joblog
// goes; the logging of the actions taken is edited in the advanced tracking options.
class TrackingTabSheet : public EditorPage
{
    Q_OBJECT

public:
    TrackingTabSheet(EditorModel &model, QWidget *parent);

    QCheckBox *ConnectionCheckBox;
    QCheckBox *RequestCheckBox;
    QPushButton *AdvancedTrackingButton;
    QLineEdit *AcgCde;
    QCheckBox *Debug;
    QCheckBox *Joblog;
    TBsObjCombo *Libq;
    TBsObjCombo *Outq;

    // The connection whose libraries and output queues the pickers list.
    void useConnection(TBsComm *connection);
    void AdvancedTrackingButtonClick();

protected:
    void showRest() override;

private:
    void LibqChange(const QString &library);
};
