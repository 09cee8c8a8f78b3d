#pragma once

#include "clientshell/ProgramShell.h"

// The frame of the database program: the shell template made from the database's
// description, with the windows of the tools the program links.
class TMainForm : public ProgramShell
{
    Q_OBJECT

public:
    // Builds the window and reads its settings; without the family key the user is
    // told and isUsable() is false (the program then ends).
    explicit TMainForm(ViewRegistry views = ViewRegistry(), QWidget *parent = nullptr);
    ~TMainForm() override;
};
