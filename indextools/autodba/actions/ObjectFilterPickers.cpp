/*
 * Builds the linked library and object pickers for the discovery and filter dialogs and watches
 * both for focus loss. Leaving the library picker retargets the object picker, and leaving the
 * object picker checks its text. Both combos are placed in a layout through addTo, which hands
 * their ownership to the layout's widget.
 */
#include "indextools/autodba/actions/ObjectFilterPickers.h"

#include "clientshell/widgets/TBsObjCombo.h"
#include "platform/Dialogs.h"

#include <QFocusEvent>
#include <QGridLayout>
#include <QLabel>

namespace {

// The new combo has no parent; it is owned by whatever layout addTo puts it in.
TBsObjCombo *picker(TBsComm *connection, const QString &name, const QString &type, const QString &library,
                    const QString &text)
{
    auto *combo = new TBsObjCombo;
    combo->setObjectName(name);
    combo->System = connection;
    combo->ObjectType = type;
    combo->LibraryName = library;
    combo->setEditText(text);
    return combo;
}

QLabel *redHint(const QString &text)
{
    auto *label = new QLabel(text);
    label->setStyleSheet(QStringLiteral("color: red"));
    return label;
}

} // namespace

// The name arguments become the combos' Qt object names. The library picker lists *LIB objects of
// QSYS, and the object picker starts in *ALLUSR.
ObjectFilterPickers::ObjectFilterPickers(QObject *parent, TBsComm *connection, const QString &objectType,
                                         const QString &libraryName, const QString &objectName)
    : QObject(parent)
    , m_library(
          picker(connection, libraryName, QStringLiteral("*LIB"), QStringLiteral("QSYS"), QStringLiteral("*ALLUSR")))
    , m_object(picker(connection, objectName, objectType, QStringLiteral("*ALLUSR"), QStringLiteral("*ALL")))
{
    // Both pickers report their events to this object, which routes focus loss to libraryExit or
    // objectExit.
    m_library->installEventFilter(this);
    m_object->installEventFilter(this);
}

QString ObjectFilterPickers::libraryText() const
{
    return m_library->currentText();
}

QString ObjectFilterPickers::objectText() const
{
    return m_object->currentText();
}

void ObjectFilterPickers::addTo(QGridLayout *layout, int row)
{
    layout->addWidget(m_library, row, 0);
    layout->addWidget(redHint(QStringLiteral("Library name, generic*, *ALLUSR, *ALL, *LIBL, *CURLIB, *USRLIBL")), row, 1);
    layout->addWidget(m_object, row + 1, 0);
    layout->addWidget(redHint(QStringLiteral("Object name, generic*, *ALL")), row + 1, 1);
}

void ObjectFilterPickers::libraryExit()
{
    // Whatever was typed, even a generic name, becomes the object picker's library, and the old
    // list and choice are dropped.
    m_object->LibraryName = libraryText();
    m_object->clear();
    m_object->setEditText(QStringLiteral("*ALL"));
}

void ObjectFilterPickers::objectExit()
{
    const QString text = objectText();
    // Any text that is non-empty and does not begin with a blank is accepted unchecked; an empty
    // text or "  x" raises the message and gets "*ALL" back.
    if (!text.isEmpty() && !text.startsWith(u' '))
        return;
    Dialogs::showMessage(QStringLiteral("You must select or enter a valid entry for the object name drop down."));
    m_object->setEditText(QStringLiteral("*ALL"));
}

bool ObjectFilterPickers::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusOut) {
        // Focus that moves to another window or to the picker's own list is not leaving it.
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
            if (watched == m_library)
                libraryExit();
            else if (watched == m_object)
                objectExit();
        }
    }
    // The event is never consumed, so the combos still handle their own focus changes.
    return QObject::eventFilter(watched, event);
}
