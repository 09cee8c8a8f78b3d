#pragma once

#include "indextools/advisor/AdvisorSelection.h"

#include <QDialog>

class QGroupBox;
class QLabel;
class QListWidget;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QTextEdit;
class QTreeWidget;
class TBsObjCombo;

// "Index advisor wizard": the user picks the collected data (all of it or one
// database profile) and the files, and Analyze has the host analyse each
// (library, file) pair with YKADVIX under one new analysis session id. A result of
// OK means every pair was analysed; AnalysisId then names the session.
class TBsComm;

class TIdxWizForm : public QDialog
{
    Q_OBJECT

public:
    enum Page { IntroPage, ProfilePage, FilePage, AnalyzePage };

    explicit TIdxWizForm(TBsComm *connection, QWidget *parent = nullptr);

    int GlobalId = -1;
    QString LastLib;
    qint64 AnalysisId = -1;

    QStackedWidget *PageControl1 = nullptr;
    QTextEdit *RichEdit1 = nullptr;
    QRadioButton *AllProfile = nullptr;
    QRadioButton *SelProfile = nullptr;
    QTreeWidget *ProfileList = nullptr;
    TBsObjCombo *LibName = nullptr;
    QListWidget *FileList = nullptr;
    QTreeWidget *SelectedList = nullptr;
    QPushButton *AllFilesButton = nullptr;
    QPushButton *AddButton = nullptr;
    QPushButton *RemoveButton = nullptr;
    QPushButton *AllLibButton = nullptr;
    QPushButton *AnalyzeButton = nullptr;
    QGroupBox *Progress = nullptr;
    QLabel *DBProfile = nullptr;
    QLabel *FileSet = nullptr;
    QLabel *xofy = nullptr;
    QPushButton *BackButton = nullptr;
    QPushButton *NextButton = nullptr;
    QPushButton *CancelButton = nullptr;
    QPushButton *AdvancedButton = nullptr;

    const AdvisorSelection &selection() const { return m_selection; }
    // The caption of the selected profile; empty when none.
    QString profileName() const;

    // A new id from the host id generator; -1 when none came (the failure was shown).
    int GetId();
    void ProfileClick();
    void LoadFiles();
    void AllFilesClick();
    void AddClick();
    void RemoveClick();
    void AllLibrariesClick();
    void AnalyzeClick();
    void NextClick();
    void BackClick();

private:
    TBsComm *m_connection;

    QWidget *introPage();
    QWidget *profilePage();
    QWidget *filePage();
    QWidget *analyzePage();
    void enterPage(Page page);
    void loadIntroduction();
    void showSelection();
    void profileSelected();
    bool profileChecked();
    // Runs YKADVIX for every pair; the pairs that failed, each with why.
    QStringList analyse(const QString &profileHex);

    AdvisorSelection m_selection;
};
