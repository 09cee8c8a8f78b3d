#pragma once

#include <QDialog>

class ObjectFilterPickers;
class QPushButton;
class TBsComm;
class TBsObjCombo;

// "Run ad-hoc discovery using the following object filter": runs DISCOVER once over
// a library and object filter. Ends with OK once the host ran it; stays open when
// the input is refused or the command failed.
class TDiscover : public QDialog
{
    Q_OBJECT

public:
    TDiscover(QWidget *owner, TBsComm *connection, const QString &objectType);

    TBsObjCombo *LibraryFilter = nullptr;
    TBsObjCombo *ObjectFilter = nullptr;
    QPushButton *OkButton = nullptr;
    QPushButton *CancelButton = nullptr;
    QPushButton *HelpButton = nullptr;

    void Button1Click(); // "OK"
    bool VerifyInput();
    void HelpClick();

private:
    TBsComm *m_connection;
    ObjectFilterPickers *m_pickers;
};
