/*
 * The advanced tracking dialog: eight check boxes for the tracking's logging flags in a two-column
 * grid, and OK, Apply and Cancel buttons. Flags map to boxes through boxes(), whose order is the
 * order of Flags and differs from the order on screen. edit() is the entry point: it builds a
 * form, shows the given flags, runs it through Dialogs::execModal and copies the boxes back only
 * when the dialog is accepted. OK and Apply both accept, so both close the dialog and keep the
 * boxes' states.
 */
#include "resources/pages/TAuditOptionsForm.h"

#include "platform/Dialogs.h"
#include "platform/NamedWidget.h"
#include "resources/pages/EditorPage.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TAuditOptionsForm::TAuditOptionsForm(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("TAuditOptionsForm"));
    setWindowTitle(QStringLiteral("Advanced tracking options"));
    auto *text = new QLabel(QStringLiteral("Specify which actions the Quillantrex Policy Managers should log as the "
                                           "actions are being taken."),
                            this);
    text->setWordWrap(true);
    auto *group = new QGroupBox(QStringLiteral("Audit actions:"), this);
    // Makes a named check box inside the group box, so the grid below can lay it out.
    const auto box = [group](const char *caption, const char *name) {
        return namedControl<QCheckBox>(name, caption, group);
    };
    OptionsT1CheckBox = box("Threshold one exceeded", "OptionsT1CheckBox");
    OptionsT2CheckBox = box("Threshold two exceeded", "OptionsT2CheckBox");
    OptionsT3CheckBox = box("Threshold three exceeded", "OptionsT3CheckBox");
    OptionsT4CheckBox = box("Threshold four exceeded", "OptionsT4CheckBox");
    OptionStartCheckBox = box("Startup adjustments ", "OptionStartCheckBox");
    OptionRestoreCheckBox = box("Reset job and query settings", "OptionRestoreCheckBox");
    OptionsSavedSettingsCheckBox = box("Initial job settings saved", "OptionsSavedSettingsCheckBox");
    OptionsErrorCheckBox = box("Error occurred", "OptionsErrorCheckBox");
    auto *grid = new QGridLayout(group);
    // Display order only: laid out below, the thresholds fill the left column and the other four
    // the right.
    QCheckBox *const shown[] = {OptionsT1CheckBox,   OptionStartCheckBox,   OptionsT2CheckBox,
                                      OptionRestoreCheckBox, OptionsT3CheckBox,   OptionsSavedSettingsCheckBox,
                                      OptionsT4CheckBox,   OptionsErrorCheckBox};
    // Row is i / 2 and column is i % 2; for example, i = 5 places OptionsSavedSettingsCheckBox at
    // row 2, column 1.
    for (int i = 0; i < 8; ++i)
        grid->addWidget(shown[i], i / 2, i % 2);

    const auto button = [this](const char *caption, const char *name) {
        return namedButton(name, caption, this);
    };
    AdvancedTrackingOKButton = button("OK", "AdvancedTrackingOKButton");
    AdvancedTrackingApplyButton = button("Apply", "AdvancedTrackingApplyButton");
    AdvancedTrackingCancelButton = button("Cancel", "AdvancedTrackingCancelButton");
    AdvancedTrackingOKButton->setDefault(true);
    connect(AdvancedTrackingOKButton, &QPushButton::clicked, this, &QDialog::accept);
    // Apply accepts just like OK, so it also closes the dialog.
    connect(AdvancedTrackingApplyButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(AdvancedTrackingCancelButton, &QPushButton::clicked, this, &QDialog::reject);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(AdvancedTrackingOKButton);
    buttons->addWidget(AdvancedTrackingApplyButton);
    buttons->addWidget(AdvancedTrackingCancelButton);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(text);
    layout->addWidget(group);
    layout->addLayout(buttons);
}

// Index in Flags: 0 to 3 are the thresholds, 4 saved settings, 5 reset, 6 startup, 7 error.
// Changing this order changes which flag each box edits.
std::array<QCheckBox *, 8> TAuditOptionsForm::boxes() const
{
    // AUDSAV is "Initial job settings saved", AUDRST "Reset job and query settings" and
    // AUDDFT "Startup adjustments ".
    return {OptionsT1CheckBox,  OptionsT2CheckBox,    OptionsT3CheckBox,   OptionsT4CheckBox,
            OptionsSavedSettingsCheckBox, OptionRestoreCheckBox, OptionStartCheckBox, OptionsErrorCheckBox};
}

void TAuditOptionsForm::setFlags(const Flags &flags)
{
    const std::array<QCheckBox *, 8> all = boxes();
    // setFlags and flags() walk the same array, so a round trip with no clicks returns the same
    // flags.
    for (size_t i = 0; i < all.size(); ++i)
        all[i]->setChecked(flags[i]);
}

TAuditOptionsForm::Flags TAuditOptionsForm::flags() const
{
    // Value-initialised to all false before every entry is overwritten.
    Flags flags{};
    const std::array<QCheckBox *, 8> all = boxes();
    for (size_t i = 0; i < all.size(); ++i)
        flags[i] = all[i]->isChecked();
    return flags;
}

bool TAuditOptionsForm::edit(Flags &flags, QWidget *parent)
{
    // The form lives on the stack and is destroyed on return; parent only places it.
    TAuditOptionsForm form(parent);
    form.setFlags(flags);
    // Cancel, or closing the window any other way, leaves flags untouched and returns false.
    if (Dialogs::execModal(&form) != QDialog::Accepted)
        return false;
    flags = form.flags();
    return true;
}
