/*
 * A modal dialog asks for an explosion value from 0 to 100 in a spin box, and explodeBiggest
 * applies such a value to a pie series. Callers keep the value themselves and pass it back in, so
 * the dialog opens at it.
 */
#include "monitor/charts/TExplodePieSlice.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPieSeries>
#include <QPieSlice>
#include <QSpinBox>
#include <QVBoxLayout>

TExplodePieSlice::TExplodePieSlice(int value, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("ExplodePieSlice"));
    setWindowTitle(QStringLiteral("Explode pie slice"));
    auto *text = new QLabel(QStringLiteral("Explode the biggest pie slice for this pie chart!"), this);
    UpDown1 = new QSpinBox(this);
    UpDown1->setObjectName(QStringLiteral("UpDown1"));
    UpDown1->setRange(0, 100);
    // No wrapping: stepping up from 100 stays at 100 rather than jumping to 0.
    UpDown1->setWrapping(false);
    UpDown1->setValue(value >= 0 && value <= 100 ? value : 0);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(text);
    layout->addWidget(UpDown1);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

int TExplodePieSlice::value() const
{
    return UpDown1->value();
}

void TExplodePieSlice::explodeBiggest(QPieSeries &pie, int value)
{
    const QList<QPieSlice *> slices = pie.slices();
    // When several slices share the biggest value, the first of them is the one pulled out.
    const auto biggest = std::max_element(slices.begin(), slices.end(),
                                          [](const QPieSlice *a, const QPieSlice *b) { return a->value() < b->value(); });
    for (QPieSlice *slice : slices) {
        slice->setExploded(value > 0 && slice == *biggest);
        // Every slice gets the distance factor, 25 giving 0.25, but only an exploded slice shows
        // it.
        slice->setExplodeDistanceFactor(value / 100.0);
    }
}
