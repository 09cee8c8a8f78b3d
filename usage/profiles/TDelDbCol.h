/*
 * Declares the confirmation dialog for deleting single collection runs, built on DeleteListDialog
 * from a connection and the profile commands. Each run to list is passed to addCollection as one
 * Collection record.
 */
#pragma once

#include "usage/profiles/DeleteListDialog.h"

class ProfileCommands;
class TBsComm;

// "Confirm collection delete": single collection runs of profiles.
class TDelDbCol : public DeleteListDialog
{
    Q_OBJECT

public:
    struct Collection
    {
        QString caption;
        QString startDate;
        QString startTime;
        QString endDate;
        QString endTime;
        qint64 runId = 0;
        qint64 profileId = 0;
        QString profileName;
    };

    TDelDbCol(TBsComm *connection, const ProfileCommands &commands, QWidget *parent = nullptr);

    void addCollection(const Collection &collection);
};
