#pragma once

#include "monitor/activeusers/QualifiedJob.h"

#include <QDialog>
#include <QHash>

class QPushButton;
class TBsComm;
class QTreeWidget;
class QVBoxLayout;
class QWidget;

// What the two attribute dialogs share: the "Selected users:" list of the jobs the
// change is for (behind "Details >>"), and OK, Cancel and Apply. Apply sends the
// changed attributes to the connection the dialog was given; OK sends them and closes,
// unless a value is invalid or the host refused a command (the dialog then stays open
// and says why); OK with nothing changed closes as Cancel.
class AttributeDialog : public QDialog
{
    Q_OBJECT

public:
    // How an apply went.
    enum class Applied { Nothing, Invalid, Failed, Sent };

    QTreeWidget *SelectedJobs = nullptr;
    QPushButton *Button3 = nullptr; // OK
    QPushButton *Button2 = nullptr; // Cancel
    QPushButton *Apply = nullptr;
    QPushButton *Details = nullptr;
    QWidget *DetailsPanel = nullptr;

    // One job the change is for: its user profile, the job as number/user/name, its
    // application and its job type (which picks the command).
    void addJob(const QString &profile, const QString &job, const QString &application, const QString &jobType);
    // The values shown now are the job's own: nothing counts as changed.
    void clearChanges();

    Applied ApplyClick();
    // Whether an apply of this dialog reached the host, whichever button closed it.
    bool hasSent() const { return m_sent; }
    void Button3Click();
    void DetailsClick();

protected:
    AttributeDialog(TBsComm *connection, QWidget *parent);

    TBsComm *connection() const { return m_connection; }

    // The dialog's controls go here, above the buttons.
    QVBoxLayout *body() const { return m_body; }
    // Watches a combo box, line edit or check box: a change of it by the user (or by
    // the program, once the values are set) enables Apply and marks it changed.
    void track(QWidget *control);
    bool isChanged(QWidget *control) const { return m_changed.value(control); }
    bool hasChanges() const;
    void forgetChanges();
    virtual Applied apply() = 0;
    // The jobs of the list; false, after telling the user, when one is not a job name.
    struct Job
    {
        QualifiedJob name;
        QString type; // JOBTYPE
    };
    bool jobs(QList<Job> &list) const;

private:
    Applied send();

    TBsComm *m_connection;
    QVBoxLayout *m_body = nullptr;
    QHash<QWidget *, bool> m_changed;
    bool m_sent = false;
};
