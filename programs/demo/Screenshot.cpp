/*
 * Saves a widget's own rendering as a PNG and reports the outcome on standard output or standard
 * error.
 */
#include "programs/demo/Screenshot.h"

#include <QCoreApplication>
#include <QWidget>

#include <cstdio>

namespace Screenshot {

bool save(QWidget &window, const QString &path) {
  // Lets pending layout and paint events run so that the grab shows the latest state.
  QCoreApplication::processEvents();
  if (!window.grab().save(path, "PNG")) {
    std::fprintf(stderr, "unable to save %s\n", qPrintable(path));
    return false;
  }
  std::printf("screenshot saved to %s\n", qPrintable(path));
  return true;
}

} // namespace Screenshot
