/*
 * Builds the Permissions page: a group box holding an allow and a disallow radio button that
 * together edit the policy's allowAccess flag. Only the allow button is connected, and a user
 * toggle writes the model through change() and then emits PermissionRadioGroupClick. showRest sets
 * both buttons from the model with their signals blocked.
 */
#include "resources/pages/PermissionsTabSheet.h"

#include "platform/NamedWidget.h"
#include "resources/editor/EditorModel.h"

#include <QGroupBox>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

PermissionsTabSheet::PermissionsTabSheet(EditorModel &model, QWidget *parent)
    : EditorPage(model, parent),
      PermissionRadioGroup(namedWidget(new QGroupBox(QStringLiteral("Permission to use command"), this),
                                 "PermissionRadioGroup")),
      allowItem(namedWidget(new QRadioButton(QStringLiteral("  Allow use of the command during specified time"),
                                       PermissionRadioGroup),
                      "PermissionAllowItem")),
      disallowItem(namedWidget(new QRadioButton(QStringLiteral("  Disallow use of the command during specified time"),
                                          PermissionRadioGroup),
                         "PermissionDisallowItem"))
{
    auto *items = new QVBoxLayout(PermissionRadioGroup);
    items->addWidget(allowItem);
    items->addWidget(disallowItem);
    // The two buttons share a parent, so Qt's auto-exclusivity makes a click on either one toggle
    // allowItem, to true or to false; one handler covers both.
    connect(allowItem, &QRadioButton::toggled, this, [this](bool allow) {
        if (isShowing())
            return;
        change([allow](PolicyTemplate &t) { t.allowAccess = allow; });
        // Emitted after the model holds the new value, so a listener reads the updated policy.
        emit PermissionRadioGroupClick();
    });
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(PermissionRadioGroup);
    layout->addStretch();
}

void PermissionsTabSheet::showRest()
{
    const bool allow = m_model.policy().allowAccess;
    // Blocking keeps setting the buttons from the model from running the toggled handler and
    // writing back.
    const QSignalBlocker quietAllow(allowItem);
    const QSignalBlocker quietDisallow(disallowItem);
    allowItem->setChecked(allow);
    // The checked button of an auto-exclusive pair cannot be unchecked directly, so when allow is
    // false it is this call that actually unchecks allowItem.
    disallowItem->setChecked(!allow);
}
