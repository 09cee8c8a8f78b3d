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

inline QPushButton *namedButton(const QString &name, const QString &text, QWidget *parent)
{
    return namedWidget(new QPushButton(text, parent), name);
}
