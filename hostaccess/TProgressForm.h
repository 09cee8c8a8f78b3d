#pragma once

#include <QDialog>

class QLabel;
class QProgressBar;

// The "Loading System Information" box shown while a program connects or loads.
// The user cannot close it; its caller shows, updates, hides and frees it.
class TProgressForm : public QDialog
{
    Q_OBJECT

public:
    explicit TProgressForm(QWidget *parent = nullptr);

    QLabel *Status = nullptr;
    QProgressBar *Bar = nullptr;

    void reject() override;

protected:
    void closeEvent(QCloseEvent *event) override;
};
