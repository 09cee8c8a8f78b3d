#pragma once

#include <QDialog>
#include <QList>

class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;
class TBsComm;
class TBsDataGrid;
class WaitDetector;

// "End selected jobs" (or "Hold/Release Jobs"): one check box per distinct waiter and
// holder job of the selected rows, each column sorted by job name. For ending nothing
// is checked at first and the dialog says how many jobs will end; for holding the
// holders are checked, and a held job (red) is released instead. The checked jobs get
// one command each, waiters first; the dialog stays open when the host refuses one
// (its error has been shown).
// Names: PascalCase ones are the system's own; camelCase functions and m_ members are ours.
class TEndMultiselect : public QDialog
{
    Q_OBJECT

public:
    // `action`: "end" or "hold", in any letter case.
    TEndMultiselect(WaitDetector *owner, const QString &action);

    QGroupBox *GroupBox1 = nullptr;
    QPushButton *Button1 = nullptr;
    QPushButton *Button2 = nullptr;
    // What will happen: "2 jobs will end."; only when ending.
    QLabel *CountLabel = nullptr;
    QList<QCheckBox *> waiterBoxes;
    QList<QCheckBox *> holderBoxes;

    void Button1Click();
    void Button2Click() { reject(); }

    // The commands of the checked boxes, waiters first.
    QStringList commands() const;

private:
    void addBoxes(const QMap<QString, bool> &jobs, int column, bool checked, QList<QCheckBox *> &boxes);
    void updateCount();

    TBsDataGrid *m_grid;
    TBsComm *m_connection;
    QString m_action;
    class QGridLayout *m_boxes;
};
