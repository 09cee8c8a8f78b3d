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
    // number, the stored ones could not be read or the host refused them, the table
    // then as it was.
    bool Apply();
    void OkClick();

protected:
    void showEvent(QShowEvent *event) override;

private:
    TBsComm *m_connection;

    void FormActivate();

    bool m_activated = false;
    // The boxes show their defaults, not what the host keeps.
    bool m_unread = false;
};
