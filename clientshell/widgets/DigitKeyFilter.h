#pragma once

#include <QObject>

// Keeps a number box to digits: a key that would type anything else is refused with
// "Invalid input.  Please enter integer values between 1 and 2147483647.". Keys that
// type nothing (Backspace, Delete, the arrows, shortcuts) pass. Owned by the box it
// is installed on.
class DigitKeyFilter : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};
