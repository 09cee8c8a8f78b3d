/*
 * Declares the build properties dialog. Its public LogId and ScdId texts must be set before it is
 * shown, because its first show queries the host with them.
 */
#pragma once

#include "indextools/advisor/ManagerTexts.h"
#include "indextools/advisor/PropertiesDialog.h"

class QLabel;
class QPlainTextEdit;
class QPushButton;

// The properties of an index build: its statement, its creation log and its schedule.
class TBsComm;

class TIdxMgrPropForm : public PropertiesDialog
{
    Q_OBJECT

public:
    TIdxMgrPropForm(TBsComm *connection, QWidget *parent);

    // The log id as text from the row; it is queried only when ManagerTexts::isId accepts it.
    QString LogId;
    // The schedule id as text; a positive value marks the build as scheduled.
    QString ScdId;
    QPlainTextEdit *IndexSql = nullptr;
    QPlainTextEdit *History = nullptr;
    QLabel *ScdDate = nullptr;
    QLabel *ScdTime = nullptr;
    QLabel *ScdJob = nullptr;
    QPushButton *Unschedule = nullptr;

    static void showFor(QWidget *parent, TBsComm *connection, const ManagerRow &row);

protected:
    void showEvent(QShowEvent *event) override;

private:
    // Not owned; it must stay valid while the dialog is shown.
    TBsComm *m_connection;

    void FormActivate();
    bool scheduled() const;

    // Set on the first show, so FormActivate runs only once.
    bool m_activated = false;
};
