#pragma once

#include "clientshell/HostLevels.h"
#include "clientshell/IdxListRow.h"

#include <QDialog>

class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTextEdit;
class QTimeEdit;
class QTreeWidget;
class QTreeWidgetItem;
class TBsComm;
class TBsObjCombo;

// The modal "Create index wizard" that defines one index: the file (with the indexes
// that already exist over it), the type, the key fields with their order, and the
// index's name, library and description. Opened empty for a new definition, or with
// FastPath on the summary page of a definition to change. Its schedule page, reached
// only by the page control's own keyboard switching, schedules the index's build.
class TCrtIdxForm : public QDialog
{
    Q_OBJECT

public:
    // What "Schedule now" did: the dialog that opened the wizard does not list an
    // index whose build is already scheduled.
    enum Result { Scheduled = QDialog::Accepted + 1 };

    explicit TCrtIdxForm(TBsComm *connection, QWidget *parent = nullptr);

    // Fills the wizard from a definition (before it is shown) and reads it back.
    void setDefinition(const IdxListRow &row);
    IdxListRow definition() const;

    QString GenSql() const;
    void ShowIndexes();
    void LoadFields();
    static QString ReturnIdxType(const QString &attribute, const QString &uniqueness);
    void SetIndexCaption();

    // The buttons' steps.
    void NextClick();
    void BackClick();
    void AscendClick();
    void DescendClick();
    void RemoveClick();
    void MoveUpClick();
    void MoveDownClick();
    void Button7Click();  // "View SQL"
    void Button9Click();  // "Schedule now"
    void Button10Click(); // "Finish"
    void EditDetailsClick();
    void LibNameClick();
    void FileNameClick();

    bool FastPath = false;
    // The sign-on's levels and libraries; the main window's when there is one.
    HostLevels Levels;

    QTabWidget *Wizard = nullptr;
    QWidget *IntroPage = nullptr;
    QWidget *IndexPage = nullptr;
    QWidget *TypePage = nullptr;
    QWidget *FieldPage = nullptr;
    QWidget *SummaryPage = nullptr;
    QWidget *SchedPage = nullptr;
    QWidget *TabSheet1 = nullptr;
    QTextEdit *Intro = nullptr;
    TBsObjCombo *LibName = nullptr;
    TBsObjCombo *FileName = nullptr;
    QTreeWidget *IdxList = nullptr;
    QRadioButton *EVIType = nullptr;
    QRadioButton *KeyType = nullptr;
    QRadioButton *NullKeyType = nullptr;
    QRadioButton *UnqKeyType = nullptr;
    QTreeWidget *FieldList = nullptr;
    QTreeWidget *KeyFields = nullptr;
    QPushButton *MoveUp = nullptr;
    QPushButton *MoveDown = nullptr;
    QLineEdit *Distinct = nullptr;
    QLineEdit *IdxDesc = nullptr;
    QLineEdit *IdxName = nullptr;
    TBsObjCombo *IdxLib = nullptr;
    QLabel *TypeLabel = nullptr;
    QTreeWidget *KeySummary = nullptr;
    QLabel *FileLabel = nullptr;
    QLabel *LibLabel = nullptr;
    QPushButton *EditDetails = nullptr;
    QDateEdit *SchedDate = nullptr;
    QTimeEdit *SchedTime = nullptr;
    QLineEdit *JobName = nullptr;
    TBsObjCombo *JobdLib = nullptr;
    TBsObjCombo *Jobd = nullptr;
    QPushButton *NextButton = nullptr;
    QPushButton *BackButton = nullptr;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    TBsComm *m_connection;

    QWidget *createIntroPage();
    QWidget *createIndexPage();
    QWidget *createTypePage();
    QWidget *createFieldPage();
    QWidget *createSummaryPage();
    QWidget *createSchedPage();
    void WizardChange();
    void FormActivate();
    void clearFileChoice();
    void moveKeys(const QString &order);
    void swapKey(int offset);
    void updateMoveButtons();
    QString typeCode() const;
    bool refuse(const QString &text, QWidget *focus);

    bool m_activated = false;
};
