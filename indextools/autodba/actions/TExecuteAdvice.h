#pragma once

#include "clientshell/ToolContext.h"

#include <QDialog>

class QCheckBox;
class QGridLayout;
class QLineEdit;
class QPushButton;
class TBsDataGrid;

// "Execute advised action(s)": counts the advice selected in the console's grid by
// what may happen to it, then carries out the qualifying advice at once ("Run now",
// YKAUTOEXEC option X), one batch job per advice ("Submit to batch") or on a
// one-time schedule ("Schedule"). With AUTODBA_EXECUTE_ALL set it is not shown:
// its creation submits the qualifying advice to batch (PromptOff).
//
// Advised advice of a kind the autonomic DBA cannot carry out counts, like external
// advice, as the user's to do and leaves the selection. Every way reports what the
// host did not do. The advice state is written only for
// advice whose job was submitted or whose schedule was saved. The dialog ends with
// OK once something was carried out (so the console shows the new states) and
// stays open when nothing was.
class TExecuteAdvice : public QDialog
{
    Q_OBJECT

public:
    TExecuteAdvice(QWidget *owner, TBsDataGrid *grid, ToolContext context);

    TBsDataGrid *AutoDbaGrid;
    bool PromptOff() const { return m_promptOff; }
    // The counting failed on a state it does not know: nothing may be carried out.
    bool countingFailed() const { return m_countingFailed; }

    QLineEdit *TotalAdvisedMemo = nullptr;
    QLineEdit *ManualMemo = nullptr;
    QLineEdit *NotPermittedMemo = nullptr;
    QLineEdit *ExcludedMemo = nullptr;
    QLineEdit *UnrestrictedMemo = nullptr;
    QCheckBox *NotPermittedCheckbox = nullptr;
    QCheckBox *ExcludedCheckbox = nullptr;
    QCheckBox *DontShowCheckbox = nullptr;
    QPushButton *ExecuteInBatchButton = nullptr;
    QPushButton *ScheduleButton = nullptr;
    QPushButton *ExecuteInlineButton = nullptr;
    QPushButton *CancelButton = nullptr;

    void ExecuteInlineButtonClick(); // "Run now"
    void ExecuteInBatchButtonClick(); // "Submit to batch"
    void ScheduleExecuteClick();     // "Schedule"

    bool CallAutoExecPgm(const QString &option, const QString &var1, const QString &var2 = QString(),
                         const QString &var3 = QString(), const QString &var4 = QString());
    bool Permitted(const QString &adviceMessageId);
    bool Excluded(const QString &category, const QString &library, const QString &object, const QString &stage);
    bool Execute(const QString &advId);

protected:
    void showEvent(QShowEvent *event) override;

private:
    struct Outcome
    {
        bool done = false;   // something was carried out
        bool failed = false; // something was not (the user has been told)
        QString doneText;    // told when everything was carried out
    };

    QLineEdit *countBox(const QString &name, const QString &colour);
    void addCountRow(QGridLayout *grid, int row, QLineEdit *box, const QString &text, QCheckBox *check = nullptr);
    void recolour();
    void GetAllValues();
    bool qualifies(int row);
    QString value(int row, const QString &column) const;
    void storeSetting();
    void finish(const Outcome &outcome);
    Outcome ExecuteAll();
    Outcome ExecuteInBatch();
    void submitMarked(const QList<qint64> &marked, Outcome &outcome);
    bool withdraw(const QList<qint64> &ids);
    Outcome ScheduleExecute();

    ToolContext m_context;
    bool m_promptOff = false;
    bool m_countingFailed = false;
};
