#pragma once

#include "explain/ui/options/SqlOptionsModel.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QRadioButton;
class QTabWidget;
class QTextEdit;
class TBsComm;
class TBsObjCombo;

// "SQL Options": the settings with which the explain window explains and runs SQL. It
// starts from the window's options and writes them back, all at once and only when
// every value is sound, on Apply or OK; the font of the SQL text changes at once.
class TSqlOptForm : public QDialog
{
    Q_OBJECT

public:
    struct Owner
    {
        ExplainOptions *options;
        QTextEdit *sqlText;
        QString As400Version;
        QString ProgramLibrary;
        QString DataLibrary;
        TBsComm *connection = nullptr; // the library picker's
    };

    TSqlOptForm(Owner owner, QWidget *parent = nullptr);

    // Query plan
    QRadioButton *estimate, *actual, *limit;
    QLineEdit *minutes;
    QCheckBox *IdxOpt;
    // Library list
    TBsObjCombo *NewLib;
    QListWidget *LibList;
    QCheckBox *DftLibList;
    // Record processing
    QRadioButton *yes, *no, *optimize, *read, *none, *allread;
    // Statement options
    QComboBox *Commit, *SqlNaming;
    QLineEdit *RowLimit;
    // Parallelism
    QComboBox *parallelism;
    QLineEdit *tasks;
    // Font
    QLabel *SqlTextFont;
    QCheckBox *ColorCode;
    // The query options pages, in SqlOptionsModel::settingPages() order, and user defined
    QList<QComboBox *> settingLists;
    QLineEdit *settingEdit, *valueEdit;
    QTabWidget *pages;

    // Applies the dialog to the owner; false (with a message) when a value is not sound.
    bool Apply();
    void OkClick();
    // Help on the dialog (also F1).
    void HelpClick();
    void AddClick();
    void RemoveClick();
    void MoveClick(int step);
    void SetFontClick();
    // The model of what the controls show.
    SqlOptionsModel model() const;

private:
    QWidget *queryPlanPage();
    QWidget *libraryListPage();
    QWidget *recordPage();
    QWidget *statementPage();
    QWidget *parallelismPage();
    QWidget *fontPage();
    QWidget *settingPage(const SqlOptionsModel::Setting &setting);
    QWidget *userDefinedPage();
    void showModel(const SqlOptionsModel &model);
    void planChanged();

    Owner m_owner;
    bool m_hasSettings;
};
