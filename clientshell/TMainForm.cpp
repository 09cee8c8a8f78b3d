#include "clientshell/TMainForm.h"

#include "clientshell/DatabaseShell.h"

TMainForm *MainForm = nullptr;

TMainForm::TMainForm(ViewRegistry views, QWidget *parent)
    : ProgramShell(DatabaseShell::describe(std::move(views)), parent)
{
    MainForm = this;
}

TMainForm::~TMainForm()
{
    if (MainForm == this)
        MainForm = nullptr;
}
