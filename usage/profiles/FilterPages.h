#pragma once

#include "usage/profiles/FilterRules.h"
#include "clientshell/ToolContext.h"

#include <QObject>
#include <QStringList>

#include <functional>

class FilterListPage;
class QCheckBox;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTreeWidget;
class QWidget;
class TBsObjCombo;

// The filter pages that the profile definition wizard and the profile editor share:
// Job Names (with the QSQSRVR option), Job Users, Subsystems, Files, Time Threshold,
// Current User, IP Address and Group Profile, with their entry rules, select lists,
// release and PTF gates and the statements that store them. Each entry page is a
// FilterListPage; what the host lists comes from FilterValueLists and the gates'
// verdicts from FilterGates.
class FilterPages : public QObject
{
    Q_OBJECT

public:
    using Page = FilterRules::Page;
    using ProfileType = std::function<QString()>;

    // Adds the pages to `tabs` in their order; `profileType` answers the profile type
    // at each moment ("A", "J", "O" or " ").
    FilterPages(QTabWidget *tabs, const ToolContext &environment, ProfileType profileType);

    // Job Names
    QWidget *JobNameTab = nullptr;
    QLineEdit *JobNameEdit = nullptr;
    QListWidget *JobNameList = nullptr;
    QWidget *QSQSRVRpanel = nullptr;
    QCheckBox *QSQSRVRcheckbox = nullptr;
    // Subsystems
    QWidget *SubsystemTab = nullptr;
    QLineEdit *subsystemEdit = nullptr;
    QListWidget *SubsystemList = nullptr;
    // Files
    QWidget *FileFilterTab = nullptr;
    TBsObjCombo *libraryFilter = nullptr;
    TBsObjCombo *fileFilter = nullptr;
    QLabel *LibraryFilterLabel = nullptr;
    QLabel *TableFilterLabel = nullptr;
    QListWidget *FileFilterList = nullptr;
    QString FileFilterDefault;
    // Time Threshold
    QWidget *TimeThresholdTab = nullptr;
    QLineEdit *TimeThresholdEditBox = nullptr;
    // IP Address mode
    QGroupBox *IpAddressRadioGroup = nullptr;
    QRadioButton *IpAddressSelections = nullptr;
    QRadioButton *IpAddressRange = nullptr;
    QLabel *IpAddressLabel2 = nullptr;
    QLabel *CurrentUserLabel1 = nullptr;
    QLabel *GroupProfileLabel1 = nullptr;

    // The pages with an entry box, a final list and a select list.
    QWidget *tab(Page page) const;
    QLineEdit *entry(Page page) const;
    QListWidget *finalList(Page page) const;
    QTreeWidget *selectList(Page page) const;
    QPushButton *fillButton(Page page) const;
    QStringList entries(Page page) const;
    QStringList fileEntries() const;
    bool rangeMode() const;

    bool isShown(QWidget *page) const;
    void setShown(QWidget *page, bool shown);
    // Shows or hides a job filter page for the profile type and host level.
    void CheckFilterAvailability(Page page, const QString &profileType);
    // The Files and Time Threshold gates; hidden pages stay hidden.
    void CheckFileFilterAvailability();
    void CheckTimeThresholdAvailability();

    // Handlers.
    void addToFinalList(Page page);
    void PopulateListViewWithItems(Page page);
    void DeleteSelectedItems(Page page);
    void IpAddressRadioGroupClick();
    void AddJobBClick();
    void RemoveJobBClick();
    void AddSbsBClick();
    void RemoveSbsBClick();
    void AddFileFilterClick();
    void RemoveFileFilterClick();
    void libraryFilterChange();
    void TimeThresholdEditBoxExit();
    // A profile form's frame in a new layout of the form: the page control "NewProfPage"
    // above a row for the form's buttons, which sit on its right.
    struct Frame
    {
        QTabWidget *pages;
        QHBoxLayout *buttons;
    };
    static Frame addFrame(QWidget *form);
    // False, with the message shown and "*DEFAULT" put in, when the time threshold is empty.
    bool thresholdEntered();

    // Asks to cut a list down to its first entry (system wide allows one); true unless cancelled.
    void ClearFinalFilterList(Page page);
    // The QSQSRVR gate, run when a job name becomes the list's only entry.
    void qsqsrvrGate();

    // What the pages hold, for the statements that store it.
    FilterRules::Entered entered() const;

    // Read back stored values.
    void setFileEntries(const QStringList &entries);
    void addFinalEntry(Page page, const QString &value);

private:
    void addQsqsrvrPanel(FilterListPage *page);
    void buildFilePage(QTabWidget *tabs);
    void buildThresholdPage(QTabWidget *tabs);
    FilterListPage *listPage(Page page) const;

    QTabWidget *m_tabs;
    ToolContext m_context;
    ProfileType m_profileType;
    QList<FilterListPage *> m_listPages;
};
