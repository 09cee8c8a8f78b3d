#pragma once

#include "hostaccess/HostQuery.h"
#include "clientshell/ToolContext.h"

#include <QDialog>

class FilterPages;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTreeWidget;

// "Profile Definition": the wizard that creates a usage-tracking profile with its
// name, type, filters and how its collection starts. It ends with OK only when the
// profile window is to start the collection.
class TNewProf3 : public QDialog
{
    Q_OBJECT

public:
    explicit TNewProf3(ToolContext context, QWidget *parent = nullptr);

    QTabWidget *NewProfPage = nullptr;
    QWidget *NameSheet = nullptr;
    QWidget *JobsTab = nullptr;
    QWidget *TimeTab = nullptr;
    QWidget *JobListTab = nullptr;
    QLineEdit *ProfName = nullptr;
    QLabel *NameWrningLabel = nullptr;
    QRadioButton *AllJobs = nullptr;
    QRadioButton *SomeJobs = nullptr;
    QRadioButton *ActiveJobsB = nullptr;
    QRadioButton *StartOpt = nullptr;
    QRadioButton *SchedOpt = nullptr;
    QRadioButton *CreateOpt = nullptr;
    QTreeWidget *JobsListView = nullptr;
    QLabel *JobLoadStatus = nullptr;
    QPushButton *Button2 = nullptr; // "Show jobs"
    FilterPages *filters = nullptr;

    qint64 profileId = -1;
    bool jobsRetrieved = false;

    QString getProfileType() const;
    void FormActivate();
    void AllJobsClick();
    void SomeJobsClick();
    void ActiveJobsBClick();
    void NextBClick();
    void PrevBClick();
    void OKBtn2Click();
    void jobListRefesh();
    void QSQSRVRcheckboxClick();
    // True when the Filtered-jobs definition has a filter (it may have become System wide).
    bool CheckFilters();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void buildNamePage();
    void buildTypePage();
    void buildTimePage();
    void buildJobListPage();
    void move(int step);
    bool ProfileAlreadyExists();
    // The profile's id by name; -1 when not exactly one row has it.
    QString profileName() const;
    qint64 lookUpProfile();
    bool CreateProfile();
    bool AddFilter();
    bool AddJobs();
    bool writeStatements(const QStringList &statements, HostQuery::Commit commit);
    void showNameWarning();

    ToolContext m_context;
    bool m_activated = false;
};
