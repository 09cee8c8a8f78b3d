/*
 * Asks for the name and description of one time range, showing the range as a label above the two
 * fields. ask builds a fresh prompt on each round, runs it modally and passes the typed name to
 * the caller's isTaken test. A taken name brings a message and another prompt; only an accepted,
 * untaken name returns, paired with its description.
 */
#include "resources/shell/TTimeNamePromptForm.h"

#include "platform/Dialogs.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TTimeNamePromptForm::TTimeNamePromptForm(const QString &range, QWidget *parent)
    : QDialog(parent),
      StartEndTimeLabel(new QLabel(range, this)),
      NameMaskEdit(new QLineEdit(this)),
      DescriptionMaskEdit(new QLineEdit(this)),
      TimeNameOkButton(new QPushButton(QStringLiteral("OK"), this))
{
    setObjectName(QStringLiteral("TimeNamePromptForm"));
    setWindowTitle(QStringLiteral("Time period name"));
    StartEndTimeLabel->setObjectName(QStringLiteral("StartEndTimeLabel"));
    NameMaskEdit->setObjectName(QStringLiteral("NameMaskEdit"));
    // Names stop at 10 characters and descriptions at 100; further typing is not taken.
    NameMaskEdit->setMaxLength(10);
    DescriptionMaskEdit->setObjectName(QStringLiteral("DescriptionMaskEdit"));
    DescriptionMaskEdit->setMaxLength(100);
    TimeNameOkButton->setObjectName(QStringLiteral("TimeNameOkButton"));
    // Starts disabled and then follows the name field, so OK can be pressed only while a name is
    // typed; the description may stay empty.
    TimeNameOkButton->setEnabled(false);
    connect(NameMaskEdit, &QLineEdit::textChanged, this,
            [this](const QString &name) { TimeNameOkButton->setEnabled(!name.isEmpty()); });
    connect(TimeNameOkButton, &QPushButton::clicked, this, &QDialog::accept);
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Name of time range:     "), NameMaskEdit);
    form->addRow(QStringLiteral("Description of time range:   "), DescriptionMaskEdit);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Enter a name and description for the following time period:    "), this));
    layout->addWidget(StartEndTimeLabel);
    layout->addLayout(form);
    layout->addWidget(TimeNameOkButton);
}

std::pair<QString, QString> TTimeNamePromptForm::ask(const QString &range,
                                                     const std::function<bool(const QString &)> &isTaken,
                                                     QWidget *parent)
{
    // The piece cannot go unnamed, nor share a name: the prompt comes back until it is
    // answered with a name of its own.
    for (;;) {
        TTimeNamePromptForm prompt(range, parent);
        // Any close other than OK, such as the window's close box, also leads back to a new
        // prompt, so the loop ends only through the return below.
        if (Dialogs::execModal(&prompt) != QDialog::Accepted || prompt.NameMaskEdit->text().isEmpty())
            continue;
        if (!isTaken(prompt.NameMaskEdit->text()))
            return {prompt.NameMaskEdit->text(), prompt.DescriptionMaskEdit->text()};
        Dialogs::showMessage(QStringLiteral("Name for time range already exists. Please enter a unique name."));
    }
}
