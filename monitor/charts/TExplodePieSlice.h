#pragma once

#include <QDialog>

class QPieSeries;
class QSpinBox;

// "Explode pie slice": how far, from 0 to 100, the biggest slice of a pie stands out.
class TExplodePieSlice : public QDialog
{
    Q_OBJECT

public:
    // A value outside 0 to 100 shows 0.
    TExplodePieSlice(int value, QWidget *parent = nullptr);

    QSpinBox *UpDown1 = nullptr;
    int value() const;

    // Pulls the pie's biggest slice out by `value` percent (0: none) and the others in.
    static void explodeBiggest(QPieSeries &pie, int value);
};
