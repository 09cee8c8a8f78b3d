/*
 * Builds a status label above a progress bar that runs from 0 to 100, in a dialog that neither
 * Escape nor the close button can dismiss.
 */
#include "hostaccess/TProgressForm.h"

#include <QCloseEvent>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

TProgressForm::TProgressForm(QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Loading System Information"));

    Status = new QLabel(this);
    Status->setObjectName(QStringLiteral("Status"));
    Status->setAlignment(Qt::AlignCenter);
    Status->setWordWrap(true);

    Bar = new QProgressBar(this);
    Bar->setObjectName(QStringLiteral("Bar"));
    Bar->setRange(0, 100);
    Bar->setValue(0);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Status);
    layout->addWidget(Bar);
    setMinimumWidth(320);
}

// Escape would reject the box: the box stays until its caller removes it.
void TProgressForm::reject()
{
}

void TProgressForm::closeEvent(QCloseEvent *event)
{
    // Ignoring the event keeps the box open; the caller's own hide() does not go through this
    // event.
    event->ignore();
}
