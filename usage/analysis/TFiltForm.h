#pragma once

#include <QDialog>

// "Filters": asks whether a new analysis session starts with the filters of the last
// one. "Restore previous" closes with Accepted, "New session" with Rejected.
class TFiltForm : public QDialog
{
    Q_OBJECT

public:
    explicit TFiltForm(QWidget *parent = nullptr);
};
