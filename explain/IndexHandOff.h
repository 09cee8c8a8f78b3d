#pragma once

#include "clientshell/IdxListRow.h"

class TIndexBuild;

// The index a temporary index build of a plan suggests, as the create-index dialog
// takes it.
namespace IndexHandOff {

// The build's key list with ASCEND and DESCEND written ASC and DESC, padded with
// blanks so that the text keeps its length.
QString keyList(const QString &keyFields);
IdxListRow rowFor(const TIndexBuild &build);
// The category the dialog files the explain's indexes under.
QString category();

} // namespace IndexHandOff
