#pragma once

#include <QString>

// Gives a control the name its form knows it by (tests find it by that name).
template<typename Widget>
Widget *namedWidget(Widget *widget, const QString &name)
{
    widget->setObjectName(name);
    return widget;
}
