#pragma once

#include <QDialog>

// "Delete advice": shown, without waiting for it, while recommendations are removed.
class TCleanStatForm : public QDialog
{
    Q_OBJECT

public:
    explicit TCleanStatForm(QWidget *parent = nullptr);
};
