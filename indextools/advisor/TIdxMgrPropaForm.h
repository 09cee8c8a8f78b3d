#pragma once

#include "indextools/advisor/PropertiesDialog.h"

class QLabel;
class TIdxMgrForm;

// The plain properties of a session or category row: its name.
class TIdxMgrPropaForm : public PropertiesDialog
{
    Q_OBJECT

public:
    explicit TIdxMgrPropaForm(QWidget *parent);

    QLabel *NameLabel = nullptr;

    // Shown modally for the selected grid row's first column, when a row is selected.
    static void showFor(TIdxMgrForm &form);
};
