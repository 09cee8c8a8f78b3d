#pragma once

#include <QString>

// The host's rule for the names of libraries, objects and profiles, checked before
// a name from a user or a file goes into SQL or a command.
class ObjectName
{
public:
    // 1 to 10 characters A-Z, 0-9, #, @, $, _, not starting with a digit or _.
    static bool isValid(const QString &name);
    // A valid name or one of the special values *LIBL and *CURLIB.
    static bool isValidLibrary(const QString &name);
};
