#pragma once

#include "resources/pages/EditorPage.h"

class QLineEdit;
class QPushButton;
class QTextEdit;

// "Summary": the policy told in plain sentences, its name and description, and the
// button that creates or updates it on the host.
class SummaryTabSheet : public EditorPage
{
    Q_OBJECT

public:
    SummaryTabSheet(EditorModel &model, QWidget *parent);

    QTextEdit *SummaryRuleInfoRichEdit;
    QLineEdit *PolicyNameEdit;
    QLineEdit *PolicyDescriptionEdit;
    QPushButton *SummaryCreateButton;
    QPushButton *SummaryCancelButton;

    // The summary text from the model as it stands.
    void rebuild();
    // The button's caption and state: "Update" for the name of an existing template,
    // enabled while the name is given and the thresholds are valid.
    void PolicyNameEditChange();
    // A new policy: its placeholder name selected for typing over.
    void focusName();

signals:
    void SummaryCreateButtonClick();
    void SummaryCancelButtonClick();

protected:
    void showRest() override;
};
