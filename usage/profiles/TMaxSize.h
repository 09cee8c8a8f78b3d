#pragma once

#include <QDialog>

class QLineEdit;

// "Maximum disk space": the cap, in megabytes, on the data collected for active profiles.
class TMaxSize : public QDialog
{
    Q_OBJECT

public:
    explicit TMaxSize(QWidget *parent = nullptr);

    QLineEdit *eMaxMeg = nullptr;

    // The entry as a positive whole number of megabytes; 0 when it is none.
    qint64 megabytes() const;

    void bOKClick();
};
