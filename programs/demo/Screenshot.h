#pragma once

#include <QString>

class QWidget;

// The demo drivers' pictures of their windows.
namespace Screenshot {

// Lets pending paints run, then saves the window as a PNG and says where; a
// file that cannot be written is said on the error output.
bool save(QWidget &window, const QString &path);

} // namespace Screenshot
