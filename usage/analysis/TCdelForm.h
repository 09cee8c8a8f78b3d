#pragma once

#include <QDialog>

// "Confirm": "Are you sure you want to delete the selected items?"; Yes closes with
// Accepted, No with Rejected.
class TCdelForm : public QDialog
{
    Q_OBJECT

public:
    explicit TCdelForm(QWidget *parent = nullptr);
};
