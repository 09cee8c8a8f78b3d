/*
 * Database main window: a ProgramShell configured by DatabaseShell::describe from the given views.
 */
#include "programs/database/shell/TMainForm.h"

#include "programs/database/shell/DatabaseShell.h"

TMainForm::TMainForm(ViewRegistry views, QWidget *parent)
    : ProgramShell(DatabaseShell::describe(std::move(views)), parent)
{
}

TMainForm::~TMainForm() = default;
