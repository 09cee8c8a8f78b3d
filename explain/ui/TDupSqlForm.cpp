/*
 * Builds the two-button choice and runs it modally. "Use existing" accepts and "New session"
 * rejects, and useExisting returns true only when the dialog ends Accepted.
 */
#include "explain/ui/TDupSqlForm.h"

#include "platform/Dialogs.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

TDupSqlForm::TDupSqlForm(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("DupSqlForm"));
    setWindowTitle(QStringLiteral("ardova/EXPLAIN"));
    auto *layout = new QGridLayout(this);
    auto *text = new QLabel(
        QStringLiteral("An ardova/EXPLAIN window is already open on your desktop.  How would you like to proceed?"), this);
    text->setWordWrap(true);
    layout->addWidget(text, 0, 0, 1, 2);
    auto *newSession = new QPushButton(QStringLiteral("New session      "), this);
    newSession->setObjectName(QStringLiteral("NewSession"));
    connect(newSession, &QPushButton::clicked, this, &QDialog::reject);
    layout->addWidget(newSession, 1, 0);
    layout->addWidget(new QLabel(QStringLiteral("Open a new ardova/EXPLAIN window."), this), 1, 1);
    auto *existing = new QPushButton(QStringLiteral("Use existing      "), this);
    existing->setObjectName(QStringLiteral("UseExisting"));
    connect(existing, &QPushButton::clicked, this, &QDialog::accept);
    layout->addWidget(existing, 2, 0);
    layout->addWidget(new QLabel(QStringLiteral("Use the existing ardova/EXPLAIN window for further analysis."), this), 2, 1);
}

bool TDupSqlForm::useExisting(QWidget *openWindow)
{
    // Parented to the open window so it shows as that window's dialog; it lives on the stack and
    // is gone when the call returns.
    TDupSqlForm prompt(openWindow);
    return Dialogs::execModal(&prompt) == Accepted;
}
