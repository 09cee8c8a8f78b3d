#pragma once

#include "platform/OdbcSources.h"

#include <QDialog>

class QPushButton;
class QRadioButton;
class QTreeWidget;

// Tells that a data source of the chosen name exists, shows its values and asks
// whether to choose another name, keep it or replace it. Continue closes with
// Accepted unless "Specify another data source name" is selected.
class TDupOdbcForm : public QDialog
{
    Q_OBJECT

public:
    explicit TDupOdbcForm(const OdbcSources::Values &values, QWidget *parent = nullptr);

    QTreeWidget *OdbcCfg = nullptr;
    QRadioButton *Cancel = nullptr;
    QRadioButton *Use = nullptr;
    QRadioButton *Replace = nullptr;
    QPushButton *Button2 = nullptr; // Continue
    QPushButton *Button1 = nullptr; // Cancel

    void Button2Click();
    void Button1Click();
};
