#pragma once

#include "clientshell/ToolContext.h"

#include <QMainWindow>

class QAction;
class QComboBox;
class SoundPlayer;
class TBsDataGrid;
class TRptDetailForm;

// The analysis navigation window: the rows of the current navigation, which the user
// adds as filters, runs reports over, or analyses as collected SQL statements. It
// lives and dies with the reports-and-filters window, which fills its grid.
// Names: PascalCase ones are the system's own and kept as it names them; camelCase
// functions and m_ members are ours.
class TRptSelForm : public QMainWindow
{
    Q_OBJECT

public:
    explicit TRptSelForm(ToolContext context, QWidget *parent = nullptr);
    ~TRptSelForm() override;

    QString CurrentReport;
    bool ShowFilterMsg = true;
    bool PlayFilterSound = false;
    SoundPlayer *MediaPlayer1 = nullptr; // plays the filter sound

    TBsDataGrid *ResultSet = nullptr;
    QAction *FilterButton = nullptr;
    QAction *SpeedButton1 = nullptr;
    QAction *SpeedButton4 = nullptr;
    QAction *AnzSql = nullptr;
    QAction *AnzSqlIBM = nullptr;
    QAction *SpeedButton2 = nullptr;
    QComboBox *DefaultAction = nullptr;

    // The filter value of one grid row (rows count from 0), added to the filters;
    // false when the row gave none or it was refused.
    bool AddFilter(int row);
    void FilterButtonClick();
    void SpeedButton1Click(); // Refresh
    void AnzSqlClick();
    void PasteToIBMVisualExplain();
    void SpeedButton2Click(); // Show the reports and filters window
    void SpeedButton4Click(); // Show as report
    void setAnalyzeEnabled(bool enabled);

    // Where the script for the external SQL script tool is written.
    static QString scriptPath();

protected:
    void closeEvent(QCloseEvent *event) override;
    void enterEvent(QEnterEvent *event) override;

private:
    void createActions();
    void createMenu();
    TRptDetailForm *detail() const;
    QList<int> selectedRows() const;
    QStringList selectedStatements() const;
    void gridDoubleClicked();
    void menuOnReport(const QString &filtersPageMessage, void (TRptDetailForm::*handler)());

    ToolContext m_context;
};
