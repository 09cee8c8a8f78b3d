#pragma once

#include "resources/frames/TimeFrameList.h"

#include <QDialog>

class QLineEdit;
class TBsComm;
class QPushButton;
class QTimeEdit;
class QTreeWidget;

// "Edit Time Periods": the named time frames of the day for which templates are
// assigned. Frames never overlap; Apply rewrites YKTIME from the list as one unit of
// work, with the assignments of the frames deleted or gone.
// The name is ours, not one the host's product names: written in the style of the program's forms.
class TTimeFrameForm : public QDialog
{
    Q_OBJECT

public:
    // Takes its identifiers from and applies to `connection`.
    TTimeFrameForm(TBsComm *connection, TimeFrameList frames, QString dataLibrary, QWidget *parent = nullptr);

    // Reads YKTIME on `connection`, shows the dialog; true when it was closed with OK, or
    // with Cancel after Apply wrote the frames.
    static bool edit(TBsComm *connection, const QString &dataLibrary, QWidget *parent);

    void AddButtonClick();
    void UpdateButtonClick();
    void DeleteButtonClick();
    // False when the host refused the frames (the user has been told).
    bool ApplyButtonClick();
    void OkButtonClick();

    const TimeFrameList &list() const { return m_list; }

    QLineEdit *NameMaskEdit;
    QLineEdit *DescriptionMaskEdit;
    QTimeEdit *StartTime;
    QTimeEdit *EndTime;
    QPushButton *AddButton;
    QPushButton *UpdateButton;
    QPushButton *DeleteButton;
    QTreeWidget *TimeList;
    QPushButton *OkButton;
    QPushButton *CancelButton;
    QPushButton *ApplyButton;

private:
    TimeFrame typed() const;
    // Shows what the proposal refuses or asks; takes it when it stands.
    bool take(const TimeFrameList::Proposal &proposal);
    void fillList();
    void TimeListClick();
    void buttonStates();

    TBsComm *m_connection;
    TimeFrameList m_list;
    QString m_dataLibrary;
    bool m_written = false;
};
