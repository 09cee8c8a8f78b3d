#pragma once

#include "clientshell/ToolContext.h"

#include <QWidget>

class QMenu;
class TBsDataGrid;

// The security policy list: the policy rows of YKMONSEC (layout SECVIEW.DLO), the
// policy editor, and the deletion of the selected rows, each followed by the host's
// reload of the changed profiles' policies.
// Names: PascalCase ones are the system's own and kept as it names them.
class Tsecform : public QWidget
{
    Q_OBJECT

public:
    explicit Tsecform(ToolContext context, QWidget *parent = nullptr);

    TBsDataGrid *SecView = nullptr;
    QMenu *PopupMenu1 = nullptr;

    void Refresh1Click();
    void Edit1Click();
    void Delete1Click();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void buildMenus();
    void refreshList();
    void FormActivate();

    ToolContext m_context;
    bool m_activated = false;
};
