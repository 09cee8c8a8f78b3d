#pragma once

#include <QComboBox>

#include <functional>

// A combo box that tells its form when its list is about to open, so that the form
// can fill the list on demand.
class DropDownComboBox : public QComboBox
{
public:
    using QComboBox::QComboBox;

    std::function<void()> OnDropDown;

    void showPopup() override
    {
        if (OnDropDown)
            OnDropDown();
        QComboBox::showPopup();
    }
};
