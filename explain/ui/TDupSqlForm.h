#pragma once

#include <QDialog>

// Asked when an explain window is open and another is requested: Use existing (OK)
// or New session (Cancel, also when closed otherwise).
class TDupSqlForm : public QDialog
{
    Q_OBJECT

public:
    explicit TDupSqlForm(QWidget *parent = nullptr);

    // True to bring the open window to the front.
    static bool useExisting(QWidget *openWindow);
};
