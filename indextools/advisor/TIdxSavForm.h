#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;

// "Save index analysis": names a new analysis session. Names are unique; the dialog
// closes only once the name is saved, so that every analysed session has one.
class TBsComm;

class TIdxSavForm : public QDialog
{
    Q_OBJECT

public:
    explicit TIdxSavForm(TBsComm *connection, QWidget *parent = nullptr);

    qint64 AnalysisId = -1;
    QLineEdit *SaveName = nullptr;
    QPushButton *SaveButton = nullptr;
    QPushButton *CancelButton = nullptr; // kept invisible

    void SaveClick();

protected:
    void reject() override;
    void closeEvent(QCloseEvent *event) override;

private:
    TBsComm *m_connection;

    bool m_saved = false;
};
