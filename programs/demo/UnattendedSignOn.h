#pragma once

#include <QString>

#include <functional>

class QDialog;

// The demo drivers sign a program on to the demo host without a person at the keyboard:
// the system chooser connects to the system it offers, and the sign-on takes the
// password.
namespace UnattendedSignOn {

using DialogAnswer = std::function<int(QDialog *dialog)>;

// Answers the chooser and the sign-on dialog and runs busy boxes; any other dialog goes
// to `otherDialogs`, and is rejected when there is none.
int answer(QDialog *dialog, const QString &password, const DialogAnswer &otherDialogs = {});

// Answers every dialog as `answer` does and every box with OK, writing the box's text to
// the terminal after "<program>: ".
void install(const char *program, const QString &password, const DialogAnswer &otherDialogs = {});

} // namespace UnattendedSignOn
