#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class QWidget;
class TBsComm;
class TRunCmd;
class TRunSql;

// Runs a queue in the busy box "Currently running " + description + " ....." and
// tells whether every statement or command of it succeeded (the queue has shown
// its own errors).
namespace BusyRun {
bool run(QWidget *owner, TRunSql &queue, const QString &description);
bool run(QWidget *owner, TRunCmd &queue, const QString &description);
// Runs each command on its own on `connection` in one busy box; gives the positions of those that
// succeeded, so that the caller acts only on what the host took.
QList<int> runEach(QWidget *owner, TBsComm *connection, const QStringList &commands, const QString &description);
}
