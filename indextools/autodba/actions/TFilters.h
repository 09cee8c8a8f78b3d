#pragma once

#include <QDialog>

class ObjectFilterPickers;
class QComboBox;
class QPushButton;
class TBsComm;
class TBsObjCombo;

// "Add new Exclude/Include filters": adds an object filter to one advice category
// through ADDOBJFLT, or replaces the filter being edited. A replacement adds the new
// filter before it removes the old one, so a failed add loses nothing. Ends with OK
// once the host took the filter; stays open when the input is refused or the add
// failed.
class TFilters : public QDialog
{
    Q_OBJECT

public:
    TFilters(QWidget *owner, TBsComm *connection, const QString &objectType);

    QComboBox *CategoryComboBox = nullptr;
    TBsObjCombo *BsObjCombo1 = nullptr;
    TBsObjCombo *BsObjCombo2 = nullptr;
    QComboBox *StageComboBox = nullptr;
    QComboBox *FilterComboBox = nullptr;
    QPushButton *OkButton = nullptr;
    QPushButton *CancelButton = nullptr;

    // The command that removes the filter being edited; empty for a new filter.
    QString preCommand;

    // Prepares the dialog to replace a filter row (code, library, object, stage
    // marker D or A, filter marker I or E). A marker it does not know, or a row
    // whose texts could not go into a command, is reported; false then, and the
    // dialog is not to be shown.
    bool setEditAttributes(const QString &code, const QString &library, const QString &object,
                           const QString &stageMarker, const QString &filterMarker);

    bool VerifyInput();
    void Button1Click(); // "OK"

    void CategoryChanged();
    void StageChanged();
    void FilterChanged();

private:
    QString categoryText() const;
    bool indexAdvice() const;
    QString currentRemoveCommand() const;
    bool refuseEdit(const QString &message);

    TBsComm *m_connection;
    ObjectFilterPickers *m_pickers;
};
