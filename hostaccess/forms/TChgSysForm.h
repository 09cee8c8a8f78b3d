#pragma once

#include <QDialog>

class QPushButton;

// Asks before the connection is changed: "Continue" closes with Accepted (OK),
// "Cancel" or Escape with Rejected.
class TChgSysForm : public QDialog
{
    Q_OBJECT

public:
    explicit TChgSysForm(QWidget *parent = nullptr);

    QPushButton *Button1 = nullptr;
    QPushButton *Button2 = nullptr;
};
