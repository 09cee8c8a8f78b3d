#pragma once

#include "clientshell/ToolContext.h"
#include "usage/analysis/FilterModel.h"

#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <memory>
#include <optional>

class QComboBox;
class QListWidget;
class QListWidgetItem;
class QTabWidget;
class QToolButton;
class QTreeWidget;
class TLoadStatForm;
class TokenResolver;
class TRptSelForm;

// "Reports and filters": the floating tool window of the analysis that lists the
// navigations and reports, holds the session's filters, builds the fact subset from
// them, prepares each report's data on the host, runs reports and drops what it
// generated. It lives as long as the navigation window (TRptSelForm), whose grid it
// fills.
// Names: PascalCase ones are the system's own and kept as it names them; camelCase
// functions and m_ members are ours.
class TRptDetailForm : public QWidget
{
    Q_OBJECT

public:
    explicit TRptDetailForm(ToolContext context, QWidget *parent = nullptr);
    ~TRptDetailForm() override;

    enum class FilterOutcome { Added, Unchanged, Refused };
    FilterOutcome AddFilter(const QString &column, const FilterCondition &value, const QString &caption);
    void LoadNav(const QString &report);
    void LoadReport(const QString &report);
    // False when the subset of the filters could not be built (the host's error was
    // shown): the facts are then not to be read as filtered.
    bool UpdateFactTable();
    // The end of the session: saves the filters and drops what was generated.
    void closeSession();

    void RunButtonClick();
    void DelButtonClick();
    void PropButtonClick();
    void NewButtonClick();
    void SpeedButton1Click(); // Preferences
    void SpeedButton2Click(); // Hide this window
    // Shows the window again where it was when it was hidden.
    void showAgain();

    QString InitialReport;
    QString CurrentReport;
    QString FactTable;
    QString OriginalFactTable;
    QStringList TempTables;
    QString LastToken;
    bool FilterAsView = true;
    QString FactTableDrop;
    bool FactTableIsAView = true;
    bool FilterDelMsg = true;
    bool FactTableNeedsUpdating = false;
    bool NoFilt = false;
    QString UserHid = QStringLiteral("N");

    const FilterModel &filters() const { return m_filters; }
    bool filtersPageActive() const;

    QTabWidget *Actions = nullptr;
    QWidget *AnalysisPage = nullptr;
    QWidget *ReportsPage = nullptr;
    QWidget *FilterPage = nullptr;
    QListWidget *NavList = nullptr;
    QListWidget *ReportList = nullptr;
    QTreeWidget *FilterTree = nullptr;
    QToolButton *RunButton = nullptr;
    QToolButton *DelButton = nullptr;
    QToolButton *PropButton = nullptr;
    QToolButton *NewButton = nullptr;
    QComboBox *CatCombo = nullptr;

protected:
    bool event(QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void createControls();
    QToolButton *toolButton(const QString &name, const QString &text, void (TRptDetailForm::*handler)());
    void loadFactColumns();
    void restoreFilters();
    void firstShowing();
    void readSettings();
    TRptSelForm *navigationWindow() const;
    void bringNavigationToFront();
    std::unique_ptr<TokenResolver> newResolver() const;
    // Makes the filters' subset of the facts under a new name; nothing half made stays.
    bool buildSubset(bool dropView);
    void PrepSql(const QString &report, QStringList *cleanUp, TokenResolver &tokens);
    void fillCategoryLists();
    void rebuildFilterTree();
    void updateButtons();
    // Runs statements in one queue, each committed at once; errors shown or not.
    bool runQueue(const QStringList &statements, bool showErrors) const;
    void status(const QString &text);
    QString selectedReport(const QListWidget *list) const;

    ToolContext m_context;
    FilterModel m_filters;
    std::unique_ptr<TLoadStatForm> m_status;
    bool m_shown = false;
    std::optional<QPoint> m_place; // where it was when last hidden
    bool m_closed = false;
};
