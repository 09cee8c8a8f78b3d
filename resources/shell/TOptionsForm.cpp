/*
 * Provides the Options dialog, with two tab pages of line edits for the days, hours and job-reset
 * minutes, and a static entry that fills them from the host. Options1Click reads the settings
 * through PolicyOptions::GetSettings, fills or clears the edits and runs the dialog modally. OK
 * and Apply both call store. store hands the three texts, exactly as typed, to
 * PolicyOptions::StoreSettings and accepts the dialog only on success. Any checking of the typed
 * values is left to StoreSettings.
 */
#include "resources/shell/TOptionsForm.h"

#include "clientshell/policies/PolicyOptions.h"
#include "platform/Dialogs.h"
#include "platform/NamedWidget.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// The line edits are created with the dialog as parent and are moved here into the group box, so
// they sit inside it on the page.
QWidget *page(const char *name, const QString &text, const QString &group, QList<std::pair<QString, QLineEdit *>> rows,
              QWidget *parent)
{
    auto *made = new QWidget(parent);
    made->setObjectName(QString::fromLatin1(name));
    auto *label = new QLabel(text, made);
    label->setWordWrap(true);
    auto *box = new QGroupBox(group, made);
    auto *form = new QFormLayout(box);
    for (const auto &[caption, field] : rows) {
        field->setParent(box);
        form->addRow(caption, field);
    }
    auto *layout = new QVBoxLayout(made);
    layout->addWidget(label);
    layout->addWidget(box);
    layout->addStretch();
    return made;
}

} // namespace

TOptionsForm::TOptionsForm(TBsComm *connection, QWidget *parent)
    : QDialog(parent),
      OptionsDaysEdit(namedControl<QLineEdit>("OptionsDaysEdit", QStringLiteral("1"), this)),
      OptionsHoursEdit(namedControl<QLineEdit>("OptionsHoursEdit", QStringLiteral("0"), this)),
      OptionsJobRestEdit(namedControl<QLineEdit>("OptionsJobRestEdit", QStringLiteral("10"), this)),
      m_connection(connection)
{
    setObjectName(QStringLiteral("OptionsForm"));
    setWindowTitle(QStringLiteral("Options"));
    resize(468, 343);
    auto *pages = new QTabWidget(this);
    pages->setObjectName(QStringLiteral("OptionsPageControl"));
    pages->addTab(page("OptionsCleanupTabSheet",
                       QStringLiteral("Specify how many days and/or hours should go by before deleting tracking "
                                      "information?"),
                       QStringLiteral("Data Cleanup"),
                       {{QStringLiteral("Days:"), OptionsDaysEdit}, {QStringLiteral("Hours:"), OptionsHoursEdit}}, pages),
                  QStringLiteral("Data Cleanup"));
    pages->addTab(page("OptionsJobResetTabSheet",
                       QStringLiteral("How often should the Quillantrex server check to see if a job's runtime "
                                      "attributes should be reset to their defaults?"),
                       QStringLiteral("Job reset time"), {{QStringLiteral("Minutes:"), OptionsJobRestEdit}}, pages),
                  QStringLiteral("Job Reset"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    // OK and Apply are wired to the same slot, so both store and then close the dialog on success.
    for (const auto &[name, caption] : {std::pair{"OptionsOKButton", "OK"}, std::pair{"OptionsApplyButton", "Apply"}}) {
        auto *b = new QPushButton(QString::fromLatin1(caption), this);
        b->setObjectName(QString::fromLatin1(name));
        connect(b, &QPushButton::clicked, this, &TOptionsForm::store);
        buttons->addWidget(b);
    }
    auto *cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("OptionsCancelButton"));
    // Cancel closes the dialog without touching the host.
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addWidget(cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(pages);
    layout->addLayout(buttons);
}

void TOptionsForm::store()
{
    QString error;
    // The texts go unparsed; on failure StoreSettings fills error with the text shown below.
    if (!PolicyOptions::StoreSettings(m_connection, OptionsDaysEdit->text(), OptionsHoursEdit->text(),
                                      OptionsJobRestEdit->text(), &error)) {
        // After a refusal the dialog stays open with the typed values, so they can be corrected
        // and stored again.
        Dialogs::messageDlg(error, Dialogs::Icon::Error, Dialogs::Ok);
        return;
    }
    accept();
}

void TOptionsForm::Options1Click(TBsComm *connection, QWidget *parent)
{
    QString error;
    // When the settings cannot be read, the result is empty and error holds the reason shown
    // below.
    const std::optional<PolicyOptions::Settings> settings = PolicyOptions::GetSettings(connection, &error);
    TOptionsForm form(connection, parent);
    if (settings) {
        form.OptionsDaysEdit->setText(QString::number(settings->days()));
        form.OptionsHoursEdit->setText(QString::number(settings->hours()));
        form.OptionsJobRestEdit->setText(QString::number(settings->resetMinutes));
    } else {
        // No values of the dialog's own that OK would store over the host's unread ones.
        for (QLineEdit *box : {form.OptionsDaysEdit, form.OptionsHoursEdit, form.OptionsJobRestEdit})
            box->clear();
        // The message comes before the dialog opens, and the dialog still opens with empty boxes.
        Dialogs::showMessage(error);
    }
    // The result is not used, because storing has already happened inside store.
    Dialogs::execModal(&form);
}
