#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

// Asks for the address of a system that the auto-configuration found without one.
// OK accepts the typed address; Skip (or Escape) passes over the system.
class TIPAddrForm : public QDialog
{
    Q_OBJECT

public:
    explicit TIPAddrForm(QWidget *parent = nullptr);

    QLabel *SYSTEM = nullptr;
    QLineEdit *IPAddr = nullptr;
    QPushButton *Button2 = nullptr; // OK
    QPushButton *Button1 = nullptr; // Skip

    void Button2Click();
    void Button1Click();
};
