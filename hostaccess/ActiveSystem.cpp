/*
 * Answers the active connection and main window from the registered list; the QPointer makes both
 * nullptr before registration or after the list is gone.
 */
#include "hostaccess/ActiveSystem.h"

#include "hostaccess/TBsSysList.h"

#include <QPointer>

namespace {
QPointer<TBsSysList> systemList;
}

void ActiveSystem::setSystemList(TBsSysList *list)
{
    systemList = list;
}

TBsComm *ActiveSystem::connection()
{
    return systemList ? systemList->ActSystem() : nullptr;
}

QWidget *ActiveSystem::mainWindow()
{
    return systemList ? systemList->window() : nullptr;
}
