/*
 * Asks whether to open the getting-started help page and stores the "Don't ask again" box in the
 * settings registry, whichever way the dialog ends. shouldAsk is the static check made before the
 * dialog is shown. done writes the same value that shouldAsk reads, under valueName, so the two
 * stay paired.
 */
#include "clientshell/TGettingStarted.h"

#include "platform/FamilyKey.h"
#include "clientshell/HelpFile.h"
#include "platform/Registry.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Name of the boolean that shouldAsk reads and done writes.
const QString valueName = QStringLiteral("AUTODBA_GETTING_STARTED");

} // namespace

TGettingStarted::TGettingStarted(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("GettingStarted"));
    setWindowTitle(QStringLiteral("Get online help"));

    auto *question = new QLabel(QStringLiteral("Need help getting started with Autonomic DBA?"),
                                this);
    question->setObjectName(QStringLiteral("Label1"));
    QFont bold = question->font();
    bold.setBold(true);
    question->setFont(bold);
    question->setStyleSheet(QStringLiteral("color: red"));

    auto *yes = new QPushButton(QStringLiteral("Yes"), this);
    yes->setObjectName(QStringLiteral("Button1"));
    yes->setDefault(true);
    auto *no = new QPushButton(QStringLiteral("No"), this);
    no->setObjectName(QStringLiteral("Button2"));
    DontAsk = new QCheckBox(QStringLiteral("Don't ask again"), this);
    DontAsk->setObjectName(QStringLiteral("DontAsk"));
    // Yes and No run their own handlers rather than accept and reject directly, so Yes can leave
    // the dialog open when the help page does not show.
    connect(yes, &QPushButton::clicked, this, &TGettingStarted::Button1Click);
    connect(no, &QPushButton::clicked, this, &TGettingStarted::Button2Click);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(DontAsk);
    buttons->addStretch();
    buttons->addWidget(yes);
    buttons->addWidget(no);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(question);
    layout->addLayout(buttons);
}

bool TGettingStarted::shouldAsk()
{
    Registry familyKey;
    // The prompt is offered when the key cannot be opened or readBool gives false.
    return !familyKey.openKey(FamilyKey::path(), true) || !familyKey.readBool(valueName);
}

void TGettingStarted::Button1Click()
{
    // The dialog closes only if the help page could be shown; otherwise it stays open for another
    // try or No.
    if (HelpFile::show(HelpFile::autoDbaGettingStarted()))
        accept();
}

void TGettingStarted::Button2Click()
{
    reject();
}

void TGettingStarted::done(int result)
{
    Registry familyKey;
    // Overriding done covers Yes, No, Escape and the close box alike. If the key cannot be opened
    // nothing is stored, and shouldAsk will offer the prompt again.
    if (familyKey.openKey(FamilyKey::path(), true))
        familyKey.writeBool(valueName, DontAsk->isChecked());
    QDialog::done(result);
}
