#pragma once

#include <QIcon>

// The suite's program icons, drawn rather than shipped: the discs of a database on the
// suite's blue, with each program's own mark, at the sizes window managers ask for.
class ProgramIcon
{
public:
    enum class Program { Database, ServiceConfiguration, Security, Resources, Monitor };

    static QIcon of(Program program);
};
