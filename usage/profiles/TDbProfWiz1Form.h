#pragma once

#include <QDialog>

class QCheckBox;
class QRadioButton;

// "Profile database activity": offered when the profile window is opened from the
// welcome chooser and profiles exist; work with them or create a new one.
class TDbProfWiz1Form : public QDialog
{
    Q_OBJECT

public:
    explicit TDbProfWiz1Form(QWidget *parent = nullptr);

    QRadioButton *Exist = nullptr;
    QRadioButton *New = nullptr;
    QCheckBox *DoNotShow = nullptr;

    // Whether the chooser is to be offered (ProfileWizard1 absent or false).
    static bool wanted();

    void Button2Click(); // OK
    void Button1Click(); // Cancel

private:
    void storeChoice();
};
