#pragma once

class QHBoxLayout;
class QPushButton;
class QWidget;

// The OK and Cancel buttons of the service's dialogs, "Button1" the default and
// "Button2", at the right end of a row.
struct DialogButtons
{
    QPushButton *ok;
    QPushButton *cancel;
    QHBoxLayout *row;

    static DialogButtons make(QWidget *parent);
};
