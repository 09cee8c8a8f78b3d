#pragma once

#include <QDialog>

#include <array>

class QCheckBox;
class QPushButton;

// "Advanced tracking options": which actions the policy managers log as they take them.
class TAuditOptionsForm : public QDialog
{
    Q_OBJECT

public:
    using Flags = std::array<bool, 8>; // in the order of the tracking's logging flags

    explicit TAuditOptionsForm(QWidget *parent = nullptr);

    // Shows the flags; on OK or Apply they take the boxes' states, on Cancel they stay.
    static bool edit(Flags &flags, QWidget *parent);

    void setFlags(const Flags &flags);
    Flags flags() const;

    QCheckBox *OptionsT1CheckBox;
    QCheckBox *OptionsT2CheckBox;
    QCheckBox *OptionsT3CheckBox;
    QCheckBox *OptionsT4CheckBox;
    QCheckBox *OptionStartCheckBox;
    QCheckBox *OptionRestoreCheckBox;
    QCheckBox *OptionsSavedSettingsCheckBox;
    QCheckBox *OptionsErrorCheckBox;
    QPushButton *AdvancedTrackingOKButton;
    QPushButton *AdvancedTrackingApplyButton;
    QPushButton *AdvancedTrackingCancelButton;

private:
    // The boxes in the order of the flags they edit.
    std::array<QCheckBox *, 8> boxes() const;
};
