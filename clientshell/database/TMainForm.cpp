/*
 * Builds the database frame from DatabaseShell's description of the registry the tools filled.
 */
#include "clientshell/database/TMainForm.h"

#include "clientshell/database/DatabaseShell.h"

TMainForm::TMainForm(ViewRegistry views, QWidget *parent)
    : ProgramShell(DatabaseShell::describe(std::move(views)), parent)
{
}

TMainForm::~TMainForm() = default;
