#pragma once

#include "clientshell/policies/PolicyListForm.h"

// The security policy list: the policy rows of YKMONSEC (layout SECVIEW.DLO), the
// policy editor, and the deletion of the selected rows, each followed by the host's
// reload of the changed profiles' policies.
// Names: PascalCase ones are the system's own and kept as it names them.
class Tsecform : public PolicyListForm
{
    Q_OBJECT

public:
    explicit Tsecform(ToolContext context, QWidget *parent = nullptr);

    TBsDataGrid *SecView = nullptr;

    void Delete1Click() override;

protected:
    void styleView() override;
    std::unique_ptr<PolicyEditForm> createEditor() override;

private:
    void buildMenus();
};
