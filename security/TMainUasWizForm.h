#pragma once

#include <QDialog>

#include <functional>

class QCheckBox;
class QRadioButton;

// The security program's welcome dialog: opens the policy list or the tracking reports
// through the view dispatcher, and stores NoUasWiz from its check box however it closes.
// Names: PascalCase ones are the system's own and kept as it names them.
class TMainUasWizForm : public QDialog
{
    Q_OBJECT

public:
    using OpenView = std::function<void(const QString &viewId)>;
    explicit TMainUasWizForm(OpenView openView, QWidget *parent = nullptr);

    // Whether the welcome dialog is to stay away after sign-on.
    static bool noUasWiz();

    QRadioButton *A4 = nullptr; // "Security policies"
    QRadioButton *A3 = nullptr; // "Tracking reports"
    QCheckBox *DoNotShow = nullptr;

    void Button2Click(); // Continue
    void Button1Click(); // Cancel
    void reject() override;

private:
    QRadioButton *addOption(const QString &name, const QString &caption, const QString &text, QWidget *group);
    void storeNoUasWiz() const;

    OpenView m_openView;
};
