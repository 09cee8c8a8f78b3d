#pragma once

#include "usage/profiles/DeleteListDialog.h"

class ProfileCommands;
class TBsComm;

// "Confirm profile delete": the profiles to delete with all their data.
class TDelDbProf : public DeleteListDialog
{
    Q_OBJECT

public:
    TDelDbProf(TBsComm *connection, const ProfileCommands &commands, QWidget *parent = nullptr);

    void addProfile(const QString &name);
};
