#pragma once

#include "resources/pages/EditorPage.h"

class QGroupBox;
class QRadioButton;

// "Permissions": whether the command may be used. While it may not, the pages of its
// resources and tracking do not apply.
class PermissionsTabSheet : public EditorPage
{
    Q_OBJECT

public:
    PermissionsTabSheet(EditorModel &model, QWidget *parent);

    QGroupBox *PermissionRadioGroup;
    QRadioButton *allowItem;
    QRadioButton *disallowItem;

signals:
    void PermissionRadioGroupClick();

protected:
    void showRest() override;
};
