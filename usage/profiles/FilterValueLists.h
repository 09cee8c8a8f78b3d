#pragma once

#include "usage/profiles/FilterRules.h"

#include <QStringList>

class TBsComm;

// What the host lists for the select lists of the filter pages, on the connection the
// pages were given: the user profiles (YKLSTOBJ, *USRPRF in QSYS) for Job Users and
// Current User, the IP addresses of live connections (YKLSTIPS) and the group profiles
// (YKLSTUSR, SUBSET *GROUP). Each call waits behind the input filter with the busy
// cursor; host errors have been shown.
namespace FilterValueLists {

// Whether the page has a select list the host fills.
bool hasList(FilterRules::Page page);
// The values in the order the host sent them; none for a page without a list.
QStringList values(TBsComm *connection, FilterRules::Page page);

} // namespace FilterValueLists
