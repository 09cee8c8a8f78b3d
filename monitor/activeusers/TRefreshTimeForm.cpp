/*
 * Asks how often the active users list refreshes itself. The entry the dialog opened with is
 * recorded on each showing. OK runs RefreshTimeExit, which parses the text through RefreshInterval
 * and checks the period against LongestRefresh, a value the caller sets before showing. The dialog
 * is accepted only when both checks pass, and the caller then reads the period through
 * milliseconds().
 */
#include "monitor/activeusers/TRefreshTimeForm.h"

#include "monitor/activeusers/RefreshInterval.h"
#include "platform/Application.h"
#include "platform/Dialogs.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TRefreshTimeForm::TRefreshTimeForm(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Refresh interval"));
    auto *text = new QLabel(QStringLiteral("How often should the list of jobs be refreshed? To refresh the list "
                                           "manually, specify 0 seconds."),
                            this);
    text->setWordWrap(true);
    // Starts at "0", manual refresh; the caller overwrites it before showing.
    RefreshTime = new QLineEdit(QStringLiteral("0"), this);
    RefreshTime->setObjectName(QStringLiteral("RefreshTime"));
    auto *ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("Button1"));
    ok->setDefault(true);
    auto *cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("Button2"));

    auto *entry = new QHBoxLayout;
    entry->addWidget(RefreshTime);
    entry->addWidget(new QLabel(QStringLiteral("Seconds"), this));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(text);
    layout->addLayout(entry);
    layout->addLayout(buttons);
    // The dialog keeps the size its contents need and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(ok, &QPushButton::clicked, this, &TRefreshTimeForm::OkClick);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TRefreshTimeForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Each showing records the entry again, so a refused short period goes back to what this
    // showing started with.
    FormActivate();
}

void TRefreshTimeForm::FormActivate()
{
    m_entryAtActivation = RefreshTime->text();
}

bool TRefreshTimeForm::RefreshTimeExit()
{
    const std::optional<qint32> period = RefreshInterval::milliseconds(RefreshTime->text());
    if (!period) {
        Dialogs::showMessage(RefreshInterval::invalidEntry());
        RefreshTime->setFocus();
        return false;
    }
    // The recommendation takes whole seconds and the longest measured refresh. A 5000 ms period
    // passes 5. No value means the period needs no warning.
    const std::optional<qint64> recommended = RefreshInterval::recommendation(*period / 1000, LongestRefresh);
    if (!recommended)
        return true;
    // No is the default button, so pressing Enter refuses the short period. Only an explicit Yes
    // keeps it.
    if (Dialogs::messageBox(RefreshInterval::warning(*recommended), Application::title(), Dialogs::Icon::Question,
                            Dialogs::Yes | Dialogs::No, Dialogs::No)
        == Dialogs::Yes) {
        return true;
    }
    // The entry reverts and false keeps the dialog open for another try.
    RefreshTime->setText(m_entryAtActivation);
    return false;
}

void TRefreshTimeForm::OkClick()
{
    if (RefreshTimeExit())
        accept();
}

qint32 TRefreshTimeForm::milliseconds() const
{
    // An entry that does not parse gives 0, the same as manual refresh. After OK has closed the
    // dialog, the entry has already parsed.
    return RefreshInterval::milliseconds(RefreshTime->text()).value_or(0);
}
