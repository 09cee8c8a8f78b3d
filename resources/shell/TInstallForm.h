#pragma once

#include "resources/install/PolicyManagers.h"

#include <QDialog>

class QCheckBox;
class TBsComm;

// "Install Policy Managers" and, for removal, "Uninstall Policy Managers": a box per
// command or interface whose policy manager (the host's exit) can be added or removed.
class TInstallForm : public QDialog
{
    Q_OBJECT

public:
    TInstallForm(bool install, const QList<PolicyManagers::Box> &boxes, QWidget *parent = nullptr);

    QList<PolicyManagers::Box> boxes() const;
    // Reads the host's exits on `connection`, shows the dialog and, on OK, runs a command
    // per box chosen.
    static void InstallorUninstall(bool install, TBsComm *connection, QWidget *parent);

    QList<QCheckBox *> CheckBoxes; // RUNQRY, OPNQRYF, ODBC, STRSQL, RUNSQLSTM
};
