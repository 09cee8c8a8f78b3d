#pragma once

#include <QDialog>

#include <functional>

class QCheckBox;
class QRadioButton;

// The monitor's welcome: one of its six tools to open, and whether to show itself
// after sign-on (NoUasWiz).
class TMainUasWizForm : public QDialog
{
    Q_OBJECT

public:
    using OpenView = std::function<void(const QString &viewId)>;
    explicit TMainUasWizForm(OpenView openView, QWidget *parent = nullptr);

    QRadioButton *A1 = nullptr;
    QRadioButton *A6 = nullptr;
    QRadioButton *A8 = nullptr;
    QRadioButton *A9 = nullptr;
    QRadioButton *A10 = nullptr;
    QRadioButton *A11 = nullptr;
    QCheckBox *DoNotShow = nullptr;

    // Continue: stores the check box, opens the chosen tool and closes with OK.
    void ContinueClick();
    // Cancel, Escape and the close box: store the check box and close.
    void reject() override;

    // Whether the welcome shows after sign-on.
    static bool showAfterSignOn();

private:
    void storeDoNotShow() const;

    OpenView m_openView;
    QList<QPair<QRadioButton *, QString>> m_choices;
};
