#pragma once

#include <QDialog>

#include <functional>

class QLineEdit;

// "Maximum disk space": the cap, in megabytes, on the data collected for active profiles.
class TMaxSize : public QDialog
{
    Q_OBJECT

public:
    explicit TMaxSize(QWidget *parent = nullptr);

    QLineEdit *eMaxMeg = nullptr;
    // Stores the size taken on the host; false (the host said what failed) keeps the
    // dialog open. None: OK only closes.
    std::function<bool(qint64 megabytes)> store;

    // The entry as a positive whole number of megabytes; 0 when it is none.
    qint64 megabytes() const;

    void bOKClick();
};
