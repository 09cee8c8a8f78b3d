#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;

// "ardova/INDEX options": the advisor's thresholds, kept in the one-row host table
// YKADVIXTHR.
class TBsComm;

class TIdxOptForm : public QDialog
{
    Q_OBJECT

public:
    explicit TIdxOptForm(TBsComm *connection, QWidget *parent = nullptr);

    QLineEdit *ElapsedTime = nullptr;
    QLineEdit *RedundantBuilds = nullptr;
    QLineEdit *EviSuggest = nullptr;
    QPushButton *OkButton = nullptr;
    QPushButton *CancelButton = nullptr;
    QPushButton *ApplyButton = nullptr;

    // Writes the three values; false (with the reason shown) when one is no whole
    // number or the host refused them, the table then as it was.
    bool Apply();
    void OkClick();

protected:
    void showEvent(QShowEvent *event) override;

private:
    TBsComm *m_connection;

    void FormActivate();

    bool m_activated = false;
};
