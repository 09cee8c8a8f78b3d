#pragma once

#include "indextools/advisor/ManagerTexts.h"
#include "indextools/advisor/PropertiesDialog.h"

class QLabel;
class QPlainTextEdit;

// The properties of an advised index: its savings and its CREATE INDEX statement.
class TIdxMgrPropBForm : public PropertiesDialog
{
    Q_OBJECT

public:
    explicit TIdxMgrPropBForm(QWidget *parent);

    QLabel *Builds = nullptr;
    QLabel *Time = nullptr;
    QPlainTextEdit *CreateSql = nullptr;

    static void showFor(QWidget *parent, const ManagerRow &row);
};
