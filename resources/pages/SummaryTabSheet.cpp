/*
 * Builds the Summary page: a read-only summary box, name and description edits bound to the
 * policy, and Create and Cancel buttons whose clicks are forwarded as the page's signals. The
 * Create button's caption and enabled state always come from the model's summaryButton, refreshed
 * on every name change and through showRest when the page is shown. rebuild redraws the summary
 * from the model, and nothing in this file calls it.
 */
#include "resources/pages/SummaryTabSheet.h"

#include "platform/NamedWidget.h"
#include "resources/editor/EditorModel.h"
#include "resources/pages/SummaryRichText.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTextEdit>
#include <QVBoxLayout>

SummaryTabSheet::SummaryTabSheet(EditorModel &model, QWidget *parent)
    : EditorPage(model, parent),
      SummaryRuleInfoRichEdit(namedWidget(new QTextEdit(this), "SummaryRuleInfoRichEdit")),
      PolicyNameEdit(namedWidget(new QLineEdit(this), "PolicyNameEdit")),
      PolicyDescriptionEdit(namedWidget(new QLineEdit(this), "PolicyDescriptionEdit")),
      SummaryCreateButton(namedWidget(new QPushButton(QStringLiteral("Create"), this), "SummaryCreateButton")),
      SummaryCancelButton(namedWidget(new QPushButton(QStringLiteral("Cancel"), this), "SummaryCancelButton"))
{
    SummaryRuleInfoRichEdit->setReadOnly(true);
    // The edits cannot take more characters than PolicyTemplate's declared lengths.
    PolicyNameEdit->setMaxLength(PolicyTemplate::nameLength);
    PolicyDescriptionEdit->setMaxLength(PolicyTemplate::descriptionLength);
    // Starts disabled until the model's first answer arrives through showRest or a name change.
    SummaryCreateButton->setEnabled(false);
    bind(PolicyNameEdit, [](PolicyTemplate &t) -> QString & { return t.name; });
    bind(PolicyDescriptionEdit, [](PolicyTemplate &t) -> QString & { return t.description; });
    // textChanged fires for typed and programmatic changes alike, so the button follows the name
    // either way.
    connect(PolicyNameEdit, &QLineEdit::textChanged, this, &SummaryTabSheet::PolicyNameEditChange);
    // The page creates nothing itself; the clicks only leave as signals for its owner.
    connect(SummaryCreateButton, &QPushButton::clicked, this, &SummaryTabSheet::SummaryCreateButtonClick);
    connect(SummaryCancelButton, &QPushButton::clicked, this, &SummaryTabSheet::SummaryCancelButtonClick);
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Policy name:"), PolicyNameEdit);
    form->addRow(QStringLiteral("Description:"), PolicyDescriptionEdit);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(SummaryCreateButton);
    buttons->addWidget(SummaryCancelButton);
    auto *layout = new QVBoxLayout(this);
    // Stretch factor 1 gives the summary all the spare height, leaving the form and the buttons at
    // their natural size.
    layout->addWidget(SummaryRuleInfoRichEdit, 1);
    layout->addLayout(form);
    layout->addLayout(buttons);
}

void SummaryTabSheet::showRest()
{
    // The button state is not a bound value, so it is derived again whenever the page is shown.
    PolicyNameEditChange();
}

void SummaryTabSheet::rebuild()
{
    // render clears the box first, so each call replaces the previous summary.
    SummaryRichText::render(SummaryRuleInfoRichEdit, m_model.summary());
}

void SummaryTabSheet::PolicyNameEditChange()
{
    const EditorModel::Button button = m_model.summaryButton();
    // Both the caption and the enabled state are the model's decision, not derived here.
    SummaryCreateButton->setText(button.caption);
    SummaryCreateButton->setEnabled(button.enabled);
}

void SummaryTabSheet::focusName()
{
    PolicyNameEdit->setFocus();
    // Selecting all means the first keystroke replaces the placeholder name.
    PolicyNameEdit->selectAll();
}
