#pragma once

#include "clientshell/MenuEntry.h"
#include "clientshell/ToolContext.h"

#include <QWidget>

#include <memory>

class PolicyEditForm;
class QAction;
class QMenu;
class TBsDataGrid;

// What the security and monitoring policy lists share: the grid of the policy rows,
// its pop-up menu and tool bar, the refresh, and the policy editor opened on the
// selected row's profile. Each list adds its main menu and its delete.
// Names: PascalCase ones are the system's own and kept as it names them.
class PolicyListForm : public QWidget
{
    Q_OBJECT

public:
    QMenu *PopupMenu1 = nullptr;

    void Refresh1Click();
    void Edit1Click();
    virtual void Delete1Click() = 0;

protected:
    // Who may open the editor, and what the others are told.
    struct EditRight
    {
        QString privilege;
        QString refusal;
    };

    PolicyListForm(ToolContext context, EditRight editRight, QWidget *parent);

    // The grid of the policy rows, named `name`, over the layout `dloPath`.
    TBsDataGrid *createView(const QString &name, const QString &dloPath);
    // The grid placed under the menus, shown on the window's connection and filled.
    void showView();
    // The list's commands, each named `name` with its caption; MenuBuilder holds them
    // back while host work runs.
    ToolCommand refreshCommand(const QString &name, const QString &caption);
    ToolCommand editCommand(const QString &name, const QString &caption);
    ToolCommand deleteCommand(const QString &name, const QString &caption);
    // The list's menu bar with its one menu.
    void createMenu(const QString &name, const QString &caption, const QList<ToolCommand> &items);
    // The grid's pop-up menu; `separated`: a separator above its delete.
    void createPopup(bool separated);
    // Delete, editor and refresh buttons; `refreshHint` is the refresh button's hint.
    void createToolBar(const QString &refreshHint);
    void refreshList();
    // One policy row named in a question: "ALICE for ODBC, All 08:00:00 to 17:00:00".
    struct Named
    {
        QString profile;
        QString exitType;
        QString day;
        QString start;
        QString end;
    };
    // Asks whether the rows, each named, are to be deleted (`kind`: "security",
    // "monitoring"); true on Yes.
    static bool confirmDelete(const QList<Named> &rows, const QString &kind);
    void showEvent(QShowEvent *event) override;
    // The list's look once it shows: the grid's font, and what the list adds.
    virtual void styleView();
    virtual std::unique_ptr<PolicyEditForm> createEditor() = 0;

    ToolContext m_context;
    TBsDataGrid *m_view = nullptr;

private:
    void FormActivate();
    void fitColumns();

    EditRight m_editRight;
    bool m_activated = false;
};
