/*
 * Edits the advisor's three thresholds: minimum elapsed seconds, minimum redundant builds and
 * minimum recommendations. The boxes start at 60, 2 and 0. On the first show, FormActivate
 * replaces them with the first row of YKADVIXTHR, or records that the read failed. Apply refuses
 * when that read failed or when AdvisorTexts rejects the text; otherwise it runs the statements it
 * gets back as one unit of work. OK closes the dialog only when Apply reports a commit.
 */
#include "indextools/advisor/TIdxOptForm.h"

#include "hostaccess/HostQuery.h"
#include "hostaccess/TBsResults.h"
#include "hostaccess/UnitOfWork.h"
#include "indextools/advisor/AdvisorTexts.h"
#include "platform/Application.h"
#include "platform/Dialogs.h"
#include "platform/NamedWidget.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// A named line edit with its starting text; the value is plain text until Apply checks it.
QLineEdit *numberBox(const QString &name, const QString &text)
{
    return namedWidget(new QLineEdit(text), name);
}

} // namespace

TIdxOptForm::TIdxOptForm(TBsComm *connection, QWidget *parent)
    : QDialog(parent)
    , m_connection(connection)
{
    setObjectName(QStringLiteral("IdxOptForm"));
    setWindowTitle(QStringLiteral("ardova/INDEX options"));
    ElapsedTime = numberBox(QStringLiteral("ElapsedTime"), QStringLiteral("60"));
    RedundantBuilds = numberBox(QStringLiteral("RedundantBuilds"), QStringLiteral("2"));
    EviSuggest = numberBox(QStringLiteral("EviSuggest"), QStringLiteral("0"));
    auto *page = new QWidget;
    auto *form = new QFormLayout(page);
    auto *elapsed = new QHBoxLayout;
    elapsed->addWidget(ElapsedTime);
    elapsed->addWidget(new QLabel(QStringLiteral("Seconds")));
    form->addRow(QStringLiteral("Minimum cumulative elapsed time for index builds"), elapsed);
    form->addRow(QStringLiteral("Minimum number of redundant index builds"), RedundantBuilds);
    form->addRow(QStringLiteral("Minimum number of index recommendations for  row selection"), EviSuggest);
    auto *pages = new QTabWidget;
    pages->setObjectName(QStringLiteral("PageControl1"));
    pages->addTab(page, QStringLiteral("Advisor parameters"));
    OkButton = namedButton(QStringLiteral("OkButton"), QStringLiteral("OK"), nullptr);
    CancelButton = namedButton(QStringLiteral("CancelButton"), QStringLiteral("Cancel"), nullptr);
    ApplyButton = namedButton(QStringLiteral("ApplyButton"), QStringLiteral("Apply"), nullptr);
    OkButton->setDefault(true);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OkButton);
    buttons->addWidget(CancelButton);
    buttons->addWidget(ApplyButton);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(pages);
    layout->addLayout(buttons);
    // OK goes through OkClick, so a failed Apply keeps the dialog open. Apply never closes it, and
    // Cancel closes it without writing.
    connect(OkButton, &QPushButton::clicked, this, &TIdxOptForm::OkClick);
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(ApplyButton, &QPushButton::clicked, this, &TIdxOptForm::Apply);
}

void TIdxOptForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The host is read only on the first show, so later shows keep the user's edits.
    if (!m_activated) {
        m_activated = true;
        FormActivate();
    }
}

void TIdxOptForm::FormActivate()
{
    const std::unique_ptr<TBsResults> thresholds
        = HostQuery::select(m_connection, QStringLiteral("SELECT * FROM YKADVIXTHR"));
    // Only a failed call sets m_unread. An empty table leaves it false and keeps the defaults,
    // which Apply may then write.
    m_unread = thresholds->callFailed();
    if (m_unread || thresholds->rowCount() == 0)
        return;
    // Only row 0 is read.
    ElapsedTime->setText(thresholds->GetValue(QStringLiteral("ADVMINELAP"), 0));
    RedundantBuilds->setText(thresholds->GetValue(QStringLiteral("ADVMINBLD"), 0));
    EviSuggest->setText(thresholds->GetValue(QStringLiteral("ADVMINREC"), 0));
}

bool TIdxOptForm::Apply()
{
    // The boxes then hold defaults, so writing them would replace the stored thresholds with
    // values the user never saw.
    if (m_unread) {
        Dialogs::showMessage(
            QStringLiteral("The advisor parameters could not be read from the host.  They are not changed."));
        return false;
    }
    QString refusal;
    const QStringList statements =
        AdvisorTexts::thresholdStatements(ElapsedTime->text(), RedundantBuilds->text(), EviSuggest->text(), &refusal);
    // An empty list means the text was rejected, and thresholdStatements has put the reason in
    // refusal.
    if (statements.isEmpty()) {
        Dialogs::showMessage(refusal);
        return false;
    }
    const Application::BusyCursor busy;
    // Each failure shows its box; nothing is committed then.
    return UnitOfWork::run(m_connection, statements, {.stopAtFailure = false, .showErrors = true}).committed;
}

void TIdxOptForm::OkClick()
{
    // Apply has already shown the reason on failure, so OK simply leaves the dialog open.
    if (Apply())
        accept();
}
