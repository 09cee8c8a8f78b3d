#pragma once

#include <QString>

class QWidget;
class TRunCmd;
class TRunSql;

// Runs a queue in the busy box "Currently running " + description + " ....." and
// tells whether every statement or command of it succeeded (the queue has shown
// its own errors).
namespace BusyRun {
bool run(QWidget *owner, TRunSql &queue, const QString &description);
bool run(QWidget *owner, TRunCmd &queue, const QString &description);
}
