#pragma once

#include "clientshell/ToolContext.h"

#include <QStringList>
#include <QWidget>

class QLabel;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QTabBar;

// The tracking reports browser: one tab per category of the catalogue's group
// UserAccess, one row per view of the chosen category, in registry order. Open runs a
// report row's report in a report window, or opens any other row's view.
// Names: PascalCase ones are the system's own and kept as it names them.
class TPolicyForm : public QWidget
{
    Q_OBJECT

public:
    explicit TPolicyForm(ToolContext context, QWidget *parent = nullptr);

    // What a row carries: the view's key, its help text and whether it is a report.
    struct TTracker
    {
        QString viewKey;
        QString help;
        bool isReport = false;
    };

    QTabBar *TabControl1 = nullptr;
    QListWidget *Actions = nullptr;
    QPushButton *Button1 = nullptr;
    QPushButton *Button2 = nullptr;

    void TabControl1Change();
    void Button1Click();
    void Button2Click();

    // The tracker of a row.
    static TTracker trackerOf(const QListWidgetItem *row);

private:
    void loadTabs(const QString &group);

    ToolContext m_context;
    QStringList m_categories; // tab i shows category i
};
