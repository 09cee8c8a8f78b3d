#pragma once

#include <QDialog>

class QDateEdit;
class QPushButton;

// "Omit Date": a date on which a sample does not run.
class TOmitForm : public QDialog
{
    Q_OBJECT

public:
    explicit TOmitForm(QWidget *parent);

    QDateEdit *DateEdit = nullptr;
    QPushButton *ApplyButton = nullptr;
    QPushButton *CancelButton = nullptr;

    QDate date() const;
    // Closes with OK unless the date has passed.
    void ApplyClick();
};
