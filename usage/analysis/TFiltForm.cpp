/*
 * Builds the dialog that asks, when saved filters exist, whether this session starts from them.
 * The two buttons end the modal run with Accepted (restore) or Rejected (new session), and the
 * caller tests that result.
 */
#include "usage/analysis/TFiltForm.h"

#include "platform/NamedWidget.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

TFiltForm::TFiltForm(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("TFiltForm"));
    setWindowTitle(QStringLiteral("Filters"));
    auto *question = new QLabel(QStringLiteral("Would you like to restore the filters from your last session or start a "
                                               "new session?"),
                                this);
    question->setWordWrap(true);
    auto *fresh = namedButton(QStringLiteral("NewButton"), QStringLiteral("New session      "), this);
    auto *restore = namedButton(QStringLiteral("RestoreButton"), QStringLiteral("Restore previous"), this);
    // A new session is the Rejected result, so closing the dialog from its frame also means a
    // fresh start, because QDialog treats a close as reject().
    connect(fresh, &QPushButton::clicked, this, &QDialog::reject);
    connect(restore, &QPushButton::clicked, this, &QDialog::accept);
    auto *layout = new QGridLayout(this);
    // The question spans both columns of row 0. Each later row pairs a button in column 0 with its
    // explanation in column 1.
    layout->addWidget(question, 0, 0, 1, 2);
    layout->addWidget(fresh, 1, 0);
    layout->addWidget(new QLabel(QStringLiteral("Start a new analysis session with a new set of analysis filters"), this), 1, 1);
    layout->addWidget(restore, 2, 0);
    layout->addWidget(new QLabel(QStringLiteral("Restore the filters from your previous session as a starting point "
                                                "for this session."),
                                 this),
                      2, 1);
}
