/*
 * Asks for the name under which an analysis session is saved, and the dialog cannot be dismissed
 * until the name is stored or the host fails. SaveClick checks the name against existing sessions,
 * inserts it for AnalysisId and accepts. When the host can neither check nor store the name,
 * allowGivingUp shows Cancel, and cancelling then deletes the session's advice through giveUp.
 * reject and closeEvent both refuse to close while neither m_saved nor m_refused is set, so Escape
 * and the window's close button do nothing before that.
 */
#include "indextools/advisor/TIdxSavForm.h"

#include "hostaccess/HostQuery.h"
#include "hostaccess/TBsResults.h"
#include "indextools/advisor/AdvisorTexts.h"
#include "platform/Application.h"
#include "platform/Dialogs.h"

#include <QCloseEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TIdxSavForm::TIdxSavForm(TBsComm *connection, QWidget *parent)
    : QDialog(parent)
    , m_connection(connection)
{
    setObjectName(QStringLiteral("IdxSavForm"));
    setWindowTitle(QStringLiteral("Save index analysis"));
    SaveName = new QLineEdit;
    SaveName->setObjectName(QStringLiteral("SaveName"));
    // The name is limited to 100 characters.
    SaveName->setMaxLength(100);
    // The proposed name, the analysed data and the time, shows whole.
    SaveName->setMinimumWidth(SaveName->fontMetrics().averageCharWidth() * 64);
    SaveButton = new QPushButton(QStringLiteral("Save"));
    SaveButton->setObjectName(QStringLiteral("SaveButton"));
    SaveButton->setDefault(true);
    CancelButton = new QPushButton(QStringLiteral("Cancel"));
    CancelButton->setObjectName(QStringLiteral("CancelButton"));
    // Cancel stays hidden until allowGivingUp, so the normal path offers no way out but saving.
    CancelButton->setVisible(false);
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Save as"), SaveName);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(SaveButton);
    buttons->addWidget(CancelButton);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    connect(SaveButton, &QPushButton::clicked, this, &TIdxSavForm::SaveClick);
    // This connects to the overridden reject, so a click passes through the same m_saved and
    // m_refused checks.
    connect(CancelButton, &QPushButton::clicked, this, &TIdxSavForm::reject);
}

void TIdxSavForm::SaveClick()
{
    const Application::BusyCursor busy;
    // The name is used exactly as typed; an empty name also goes to both queries.
    const QString name = SaveName->text();
    const std::unique_ptr<TBsResults> sameName = HostQuery::select(m_connection, AdvisorTexts::sessionNameSelect(name));
    if (sameName->callFailed()) {
        // Unchecked, the name might be another session's; a host that cannot tell must
        // not keep the user here either.
        Dialogs::showMessage(QStringLiteral("The names of the analysis sessions could not be read.  The name was not saved."));
        allowGivingUp();
        return;
    }
    // Any returned row means the name is taken, and the user stays to type another.
    if (sameName->rowCount() > 0) {
        Dialogs::showMessage(QStringLiteral("An analysis session with the specified name already exists.  Choose another name."));
        SaveName->setFocus();
        return;
    }
    if (!HostQuery::execute(m_connection, {AdvisorTexts::sessionNameInsert(AnalysisId, name)})) {
        // Its box said why; a host that will not store the name must not keep the user here.
        allowGivingUp();
        return;
    }
    // m_saved lets any later reject or close event through.
    m_saved = true;
    accept();
}

void TIdxSavForm::allowGivingUp()
{
    // Once m_refused is set, QDialog::closeEvent runs and calls reject, so closing the window also
    // goes through giveUp.
    m_refused = true;
    CancelButton->setVisible(true);
    SaveName->setFocus();
}

void TIdxSavForm::giveUp()
{
    const Application::BusyCursor busy;
    // The result of the delete is not checked; the dialog closes either way.
    HostQuery::execute(m_connection, {AdvisorTexts::sessionAdviceDelete(AnalysisId)});
    QDialog::reject();
}

void TIdxSavForm::reject()
{
    // Before a save or a refusal neither branch runs, so Escape is ignored.
    if (m_saved)
        QDialog::reject();
    else if (m_refused)
        giveUp();
}

void TIdxSavForm::closeEvent(QCloseEvent *event)
{
    if (m_saved || m_refused)
        QDialog::closeEvent(event);
    else
        event->ignore();
}
