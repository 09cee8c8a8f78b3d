#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

// The error box "Error occurred on the server": the host's text and a Details
// button (accepts the box) that leads to the joblog window, and Cancel.
class TShowException : public QDialog
{
    Q_OBJECT

public:
    explicit TShowException(QWidget *parent = nullptr);

    // Puts the text into the label and grows the box so that the buttons stay below it.
    void SetLabelText(const QString &text);

    QLabel *FirstLevelText = nullptr;
    QPushButton *Details = nullptr;
    QPushButton *Cancel = nullptr;
};
