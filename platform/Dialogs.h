#pragma once

#include <QFlags>
#include <QString>
#include <functional>

class QDialog;
class QWidget;

// Every message box and every modal run of the suite goes through here, so that
// tests can answer them and so that a box shown during a host wait lifts the input
// filter while it is up. Safe to call from a worker thread: the box is shown on the
// user-interface thread and the caller waits for the answer.
class Dialogs
{
public:
    enum class Icon { None, Information, Warning, Error, Question };
    enum Button {
        NoButton = 0x0,
        Ok = 0x1,
        Cancel = 0x2,
        Yes = 0x4,
        No = 0x8,
        Abort = 0x10,
        Retry = 0x20,
        Ignore = 0x40,
        YesToAll = 0x80,
        NoToAll = 0x100,
    };
    Q_DECLARE_FLAGS(Buttons, Button)

    struct Box {
        QString caption;  // empty: the application title
        QString text;
        Icon icon = Icon::None;
        Buttons buttons = Ok;
        Button defaultButton = NoButton;
        QString details; // shown behind the box's "Show Details" button; empty: none
    };

    // A plain box with OK and the application title (ShowMessage).
    static void showMessage(const QString &text);
    // A box with an icon and buttons (MessageDlg); returns the button pressed.
    static Button messageDlg(const QString &text, Icon icon, Buttons buttons,
                             Button defaultButton = NoButton);
    // A box with its own caption (Application.MessageBox).
    static Button messageBox(const QString &text, const QString &caption, Icon icon,
                             Buttons buttons, Button defaultButton = NoButton);
    static Button show(const Box &box);

    // Runs a dialog modally (ShowModal), first widened (where it may grow) to show its
    // whole title; returns its result code.
    static int execModal(QDialog *dialog);

    // Test seams. A responder answers every box instead of showing it; a modal hook
    // drives a dialog instead of exec() and returns its result. An empty function
    // restores the real behaviour.
    using Responder = std::function<Button(const Box &)>;
    using ModalHook = std::function<int(QDialog *)>;
    static void setResponder(Responder responder);
    static void setModalHook(ModalHook hook);
};

Q_DECLARE_OPERATORS_FOR_FLAGS(Dialogs::Buttons)
