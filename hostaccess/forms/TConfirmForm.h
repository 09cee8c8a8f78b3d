#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

// The Yes/No box of the tools: "&Yes" closes with Accepted (OK), "&No", Escape or
// closing with Rejected (Cancel). The caller fills MessageText and may set the caption.
class TConfirmForm : public QDialog
{
    Q_OBJECT

public:
    explicit TConfirmForm(QWidget *parent = nullptr);

    QLabel *MessageText = nullptr;
    QPushButton *Button1 = nullptr;
    QPushButton *Button2 = nullptr;
};
