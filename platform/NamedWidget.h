#pragma once

#include <QPushButton>
#include <QString>

// Gives a control the name its form knows it by (tests find it by that name).
template<typename Widget>
Widget *namedWidget(Widget *widget, const QString &name)
{
    widget->setObjectName(name);
    return widget;
}

// A new control of the given kind with its caption, named.
template<typename Widget>
Widget *namedControl(const QString &name, const QString &caption, QWidget *parent = nullptr)
{
    return namedWidget(new Widget(caption, parent), name);
}

inline QPushButton *namedButton(const QString &name, const QString &text, QWidget *parent = nullptr)
{
    return namedWidget(new QPushButton(text, parent), name);
}
