#pragma once

#include "clientshell/HostLevels.h"
#include "clientshell/ToolContext.h"
#include "clientshell/IdxListRow.h"
#include "indextools/create/IndexCreation.h"
#include "indextools/create/TTracker.h"

#include <QDate>
#include <QDialog>
#include <QList>
#include <QString>
#include <QTime>

#include <functional>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTimeEdit;
class QTreeWidget;
class QTreeWidgetItem;
class TBsComm;
class TBsObjCombo;

// The modal "Create index" dialog: a list of index definitions that Create builds on
// the host at once, by a batch job or by a one-time schedule, optionally saving their
// SQL script into a source member, every build registered in the host's index build
// history under a category.
//
// Callers check the rights they need first, then either call open() or create the
// dialog, fill it (addRow, setCategory), run it with Dialogs::execModal and destroy
// it; a dialog is run once. The result is Accepted when Create finished its work.
class TIdxCrtMgrForm : public QDialog
{
    Q_OBJECT

public:
    // The history description callers file their builds under when they give none.
    static QString defaultCategory() { return QStringLiteral("General index builds"); }

    // Runs a dialog filled with `rows` under `category` (empty: the default) and
    // returns its modal result; `finalCategory`, when given, receives the category
    // text as the dialog ended (the index manager selects that history category).
    static int open(const ToolContext &context, QWidget *parent, const QList<IdxListRow> &rows,
                    const QString &category = QString(), QString *finalCategory = nullptr);

    explicit TIdxCrtMgrForm(TBsComm *connection, QWidget *parent = nullptr);
    ~TIdxCrtMgrForm() override;

    // Appends one definition: the caption and the seven sub-items (missing sub-items
    // are added empty, a missing distinct count as "0").
    void addRow(const IdxListRow &row);
    QList<IdxListRow> rows() const;
    void setCategory(const QString &category);
    QString category() const;

    // The steps of the buttons, for the window's users and its tests.
    void Button1Click(); // "Edit"
    void Button2Click(); // "New"
    void Button3Click(); // "Create"
    void Button4Click(); // "Set as default"
    void RemoveClick();  // "Remove"

    // The sign-on's levels and libraries and the privilege gate; open() takes them from
    // the opener's context.
    HostLevels Levels;
    std::function<bool(const QString &code)> CheckPriv;

    int ScdId = -1;
    int CatId = -1;
    QString DateStr;
    QString TimeStr;

    QTabWidget *PageControl = nullptr;
    QRadioButton *BldInter = nullptr;
    QRadioButton *BldBatch = nullptr;
    QRadioButton *BldScd = nullptr;
    QTreeWidget *IdxList = nullptr;
    QPushButton *EditButton = nullptr;
    QPushButton *NewButton = nullptr;
    QPushButton *RemoveButton = nullptr;
    QCheckBox *DropAll = nullptr;
    QComboBox *IdxCat = nullptr;
    QLineEdit *IdxJob = nullptr;
    TBsObjCombo *IdxJobdLib = nullptr;
    TBsObjCombo *IdxJobd = nullptr;
    QDateEdit *CrtDate = nullptr;
    QTimeEdit *CrtTime = nullptr;
    QCheckBox *GenScript = nullptr;
    TBsObjCombo *SrcLib = nullptr;
    QComboBox *SrcFile = nullptr;
    QComboBox *SrcMbr = nullptr;
    QCheckBox *AppendSrc = nullptr;
    QCheckBox *IncludeDrop = nullptr;
    QCheckBox *ScriptOnly = nullptr;
    QPushButton *DefaultButton = nullptr;
    QPushButton *CreateButton = nullptr;
    QPushButton *CancelButton = nullptr;

protected:
    void showEvent(QShowEvent *event) override;
    void done(int result) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    TBsComm *m_connection;

    void createControls();
    QWidget *createIndexPage();
    QWidget *createDetailsPage();
    QWidget *createSourcePage();
    void readSettings();
    void writeJobSettings() const;
    void updateScriptControls();
    void FormActivate();
    // False when the host did not list the categories.
    bool IdxCatDropDown();
    bool IdxCatExit();
    void forgetCategories();
    void IdxJobdLibExit();
    void SrcFileDropDown();
    void SrcMbrDropDown();
    // The checks of Create; false after the refusal was shown.
    bool validated();
    bool scheduleValidated(const QDate &today, const QTime &now);
    bool refuse(const QString &text, QWidget *page, QWidget *focus);
    void setRowTexts(QTreeWidgetItem *item, const IdxListRow &row) const;
    static void setDescription(QTreeWidgetItem *item, const QString &description);
    IndexCreation::Settings creationSettings() const;

    QList<QWidget *> m_scriptControls;
    bool m_activated = false;
    // One per item of IdxCat, in item order.
    QList<TTracker> m_trackers;
};
