#pragma once

#include <QGroupBox>
#include <QList>
#include <QString>
#include <QVBoxLayout>

// A titled box holding the given controls one under another.
inline QGroupBox *widgetGroup(const QString &title, const QList<QWidget *> &widgets, QWidget *parent)
{
    auto *box = new QGroupBox(title, parent);
    auto *layout = new QVBoxLayout(box);
    for (QWidget *widget : widgets) {
        widget->setParent(box);
        layout->addWidget(widget);
    }
    return box;
}
