#pragma once

#include "clientshell/ToolContext.h"
#include "usage/analysis/ReportEntry.h"

#include <QDialog>

class DropDownComboBox;
class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;

// "Register report": creates and changes the reports of the analysis catalogue.
// Each opening takes the next navigation layout number.
class TRegRptForm : public QDialog
{
    Q_OBJECT

public:
    explicit TRegRptForm(ToolContext context, QWidget *parent = nullptr);

    // Fills the dialog from the report's key.
    void LoadReport(const QString &description);
    // Checks and writes; false (and nothing written) when a check failed.
    bool Apply();
    void UseAsTemplate();

    QTabWidget *Pages = nullptr;
    QLineEdit *RptDesc = nullptr;
    QLineEdit *RptName = nullptr;
    QPlainTextEdit *SqlText = nullptr;
    QListWidget *SqlList = nullptr;
    DropDownComboBox *CatCombo = nullptr;
    QListWidget *CatList = nullptr;
    DropDownComboBox *RptCombo = nullptr;
    QListWidget *RptList = nullptr;
    QCheckBox *AlwNav = nullptr;
    QLabel *NavDlo = nullptr;
    QLineEdit *NavSql = nullptr;
    QLineEdit *DescCol = nullptr;
    DropDownComboBox *FilterCol = nullptr;
    QListWidget *FilterList = nullptr;
    QCheckBox *NoFilt = nullptr;
    QLineEdit *NavDesc = nullptr;

    // The first check that fails, in the dialog's order; empty when all pass.
    QString firstFailure() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *createGeneralPage();
    QWidget *createSqlPage();
    QWidget *createCategoriesPage();
    QWidget *createAssociatedPage();
    QWidget *createFiltersPage();
    void takeDloNumber();
    ReportEntry entry() const;

    ToolContext m_context;
};
