#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;

// "Save index analysis": names a new analysis session. Names are unique; the dialog
// closes only once the name is saved, so that every analysed session has one, or,
// once the host refused to store a name, by giving the session up.
class TBsComm;

class TIdxSavForm : public QDialog
{
    Q_OBJECT

public:
    explicit TIdxSavForm(TBsComm *connection, QWidget *parent = nullptr);

    qint64 AnalysisId = -1;
    QLineEdit *SaveName = nullptr;
    QPushButton *SaveButton = nullptr;
    QPushButton *CancelButton = nullptr; // shown once the host refused or could not check a name

    void SaveClick();

protected:
    void reject() override;
    void closeEvent(QCloseEvent *event) override;

private:
    TBsComm *m_connection;

    // Shows Cancel, which gives the session up.
    void allowGivingUp();
    // Removes the session's advice, which no name leads to, and closes.
    void giveUp();

    bool m_saved = false;
    bool m_refused = false;
};
