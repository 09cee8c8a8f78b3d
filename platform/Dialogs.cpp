#include "platform/Dialogs.h"

#include "platform/Application.h"
#include "platform/UiThread.h"

#include <QApplication>
#include <QDialog>
#include <QFontMetrics>
#include <QGridLayout>
#include <QMessageBox>
#include <QSpacerItem>

#include <algorithm>
#include <utility>

namespace {

constexpr std::pair<Dialogs::Button, QMessageBox::StandardButton> ButtonMap[] = {
    {Dialogs::Ok, QMessageBox::Ok},
    {Dialogs::Cancel, QMessageBox::Cancel},
    {Dialogs::Yes, QMessageBox::Yes},
    {Dialogs::No, QMessageBox::No},
    {Dialogs::Abort, QMessageBox::Abort},
    {Dialogs::Retry, QMessageBox::Retry},
    {Dialogs::Ignore, QMessageBox::Ignore},
    {Dialogs::YesToAll, QMessageBox::YesToAll},
    {Dialogs::NoToAll, QMessageBox::NoToAll},
};

// A window manager cuts a title longer than its window's bar, which holds its icon and
// buttons too: the width a window needs to show its whole title.
int titleBarWidth(const QWidget *window)
{
    constexpr int titleBarExtras = 110;
    QFont bold = window->font();
    bold.setBold(true);
    return QFontMetrics(bold).horizontalAdvance(window->windowTitle()) + titleBarExtras;
}

// A dialog that may grow is made wide enough for its title.
void widenForTitle(QDialog *dialog)
{
    const int wanted = titleBarWidth(dialog);
    if (!dialog->windowTitle().isEmpty() && dialog->width() < wanted && dialog->maximumWidth() >= wanted) {
        dialog->ensurePolished();
        dialog->resize(std::max(wanted, dialog->sizeHint().width()),
                       dialog->testAttribute(Qt::WA_Resized) ? dialog->height() : dialog->sizeHint().height());
    }
}

QMessageBox::StandardButton toQt(Dialogs::Button button)
{
    for (const auto &[ours, qt] : ButtonMap) {
        if (ours == button)
            return qt;
    }
    return QMessageBox::NoButton;
}

QMessageBox::StandardButtons toQt(Dialogs::Buttons buttons)
{
    QMessageBox::StandardButtons result;
    for (const auto &[ours, qt] : ButtonMap) {
        if (buttons.testFlag(ours))
            result |= qt;
    }
    return result;
}

Dialogs::Button fromQt(int button)
{
    for (const auto &[ours, qt] : ButtonMap) {
        if (qt == button)
            return ours;
    }
    return Dialogs::NoButton;
}

QMessageBox::Icon toQt(Dialogs::Icon icon)
{
    switch (icon) {
    case Dialogs::Icon::Information:
        return QMessageBox::Information;
    case Dialogs::Icon::Warning:
        return QMessageBox::Warning;
    case Dialogs::Icon::Error:
        return QMessageBox::Critical;
    case Dialogs::Icon::Question:
        return QMessageBox::Question;
    case Dialogs::Icon::None:
        break;
    }
    return QMessageBox::NoIcon;
}

Dialogs::Responder &responder()
{
    static Dialogs::Responder instance;
    return instance;
}

Dialogs::ModalHook &modalHook()
{
    static Dialogs::ModalHook instance;
    return instance;
}

// A program without a screen (the push service) cannot show a box: the text goes to
// its error output and the box's default answer is taken.
Dialogs::Button answerWithoutScreen(const Dialogs::Box &box)
{
    qWarning("%s: %s", qUtf8Printable(box.caption), qUtf8Printable(box.text));
    if (!box.details.isEmpty())
        qWarning("%s", qUtf8Printable(box.details));
    return box.defaultButton != Dialogs::NoButton ? box.defaultButton : Dialogs::Ok;
}

// A message box fixes its own size as it shows, by its layout's least width: a spacer
// as wide as the title bar needs keeps a short text from cutting a long title.
void makeRoomForTitle(QMessageBox &box)
{
    auto *grid = qobject_cast<QGridLayout *>(box.layout());
    if (!grid)
        return;
    const QMargins margins = grid->contentsMargins();
    const int width = titleBarWidth(&box) - margins.left() - margins.right();
    grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Minimum), grid->rowCount(), 0, 1,
                  grid->columnCount());
}

Dialogs::Button runMessageBox(const Dialogs::Box &box)
{
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
        return answerWithoutScreen(box);
    QMessageBox dialog(toQt(box.icon), box.caption, box.text, toQt(box.buttons),
                       QApplication::activeWindow());
    // Texts come from the host and from files too: never read them as markup.
    dialog.setTextFormat(Qt::PlainText);
    if (box.defaultButton != Dialogs::NoButton)
        dialog.setDefaultButton(toQt(box.defaultButton));
    dialog.setDetailedText(box.details);
    makeRoomForTitle(dialog);
    dialog.exec();
    return fromQt(dialog.standardButton(dialog.clickedButton()));
}

} // namespace

void Dialogs::showMessage(const QString &text)
{
    show({QString(), text, Icon::None, Ok, NoButton});
}

Dialogs::Button Dialogs::messageDlg(const QString &text, Icon icon, Buttons buttons,
                                    Button defaultButton)
{
    return show({QString(), text, icon, buttons, defaultButton});
}

Dialogs::Button Dialogs::messageBox(const QString &text, const QString &caption, Icon icon,
                                    Buttons buttons, Button defaultButton)
{
    return show({caption, text, icon, buttons, defaultButton});
}

Dialogs::Button Dialogs::show(const Box &box)
{
    Box shown = box;
    if (shown.caption.isEmpty())
        shown.caption = Application::title();
    return UiThread::run([shown] {
        const Application::FilterLifted lifted;
        return responder() ? responder()(shown) : runMessageBox(shown);
    });
}

int Dialogs::execModal(QDialog *dialog)
{
    if (!dialog)
        return QDialog::Rejected;
    return UiThread::run([dialog] {
        const Application::FilterLifted lifted;
        widenForTitle(dialog);
        return modalHook() ? modalHook()(dialog) : dialog->exec();
    });
}

void Dialogs::setResponder(Responder responder)
{
    ::responder() = std::move(responder);
}

void Dialogs::setModalHook(ModalHook hook)
{
    modalHook() = std::move(hook);
}
