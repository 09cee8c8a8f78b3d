/*
 * Builds a modeless status box with one centred, wrapping label and keeps its screen position in
 * the registry under the family key. The constructor restores any saved top and left, the
 * destructor writes the current ones back, and showText sets the text and shows the box.
 */
#include "usage/profiles/TLoadStatForm.h"

#include "platform/FamilyKey.h"
#include "platform/Registry.h"

#include <QLabel>
#include <QVBoxLayout>

namespace {

// The registry keeps the box's top as STATXPOS and its left as STATYPOS.
const QString topValue = QStringLiteral("STATXPOS");
const QString leftValue = QStringLiteral("STATYPOS");

} // namespace

TLoadStatForm::TLoadStatForm(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("TLoadStatForm"));
    setWindowTitle(QStringLiteral("Processing status"));
    setModal(false);
    Status = new QLabel(this);
    Status->setObjectName(QStringLiteral("Status"));
    Status->setAlignment(Qt::AlignCenter);
    Status->setWordWrap(true);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Status);
    resize(320, 90);
    Registry registry;
    // Without the key, the box keeps the position Qt gives it.
    if (!registry.openKeyReadOnly(FamilyKey::path()))
        return;
    // Starting from the current position means a missing value leaves that coordinate unchanged.
    QPoint place = pos();
    if (registry.valueExists(topValue))
        place.setY(registry.readInteger(topValue));
    if (registry.valueExists(leftValue))
        place.setX(registry.readInteger(leftValue));
    move(place);
}

TLoadStatForm::~TLoadStatForm()
{
    Registry registry;
    // If the key cannot be opened, the position is not saved and the next box opens at Qt's
    // default place.
    if (!registry.openKey(FamilyKey::path(), true))
        return;
    registry.writeInteger(topValue, y());
    registry.writeInteger(leftValue, x());
}

void TLoadStatForm::showText(const QString &text)
{
    Status->setText(text);
    show();
    // repaint paints at once instead of waiting for the event loop, so the text is visible even if
    // the host work that follows keeps the loop busy.
    Status->repaint();
}
