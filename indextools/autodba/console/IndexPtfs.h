#pragma once

#include "clientshell/AutoDbaAvailability.h"

#include <QList>
#include <QString>

#include <functional>

// The program fixes that Create index advice needs on the host, by OS level.
namespace IndexPtfs {

// In the order they are asked for; none for levels other than V05R04.
QList<AutoDbaAvailability::Ptf> required(const QString &level);

// True when none is missing; else tells the user which are and answers false.
bool check(const QString &level, const std::function<bool(const QString &ptf, const QString &product)> &applied);

} // namespace IndexPtfs
