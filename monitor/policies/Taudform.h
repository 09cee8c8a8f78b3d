#pragma once

#include "clientshell/policies/PolicyListForm.h"

// The monitoring policy list: the policy rows of YKMONAUD (layout AUDVIEW.DLO), the
// policy editor, and the deletion of the selected rows after a confirmation, each
// followed by the host's reload of the changed profiles' policies.
// Names: PascalCase ones are the system's own and kept as it names them.
class Taudform : public PolicyListForm
{
    Q_OBJECT

public:
    explicit Taudform(ToolContext context, QWidget *parent = nullptr);

    TBsDataGrid *AudView = nullptr;

    void Delete1Click() override;

protected:
    std::unique_ptr<PolicyEditForm> createEditor() override;

private:
    void buildMenus();
};
