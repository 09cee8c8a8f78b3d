#pragma once

#include <QStringList>

class SqliteConnection;

// Work that a feature does on the product's data library on a thread of its own. A
// request that may read or change the data library first waits until everything
// handed to the writer before it is written, and tells it afterwards that the
// library may have changed (HostContext::DataLibraryAccess does both).
class BackgroundWriter
{
public:
    virtual ~BackgroundWriter() = default;
    // Returns at once too when `job`, the connection of the job asking, holds the data
    // library's write lock in its open transaction: the writer could not go on.
    virtual void waitUntilWritten(const SqliteConnection *job = nullptr) = 0;
    virtual void noteChange() = 0;
    // The last server on this folder ended without writing what was handed to it (a
    // crash or a kill): record where work may be missing. Called before serving.
    virtual void recordLostWork(QStringList *warnings) = 0;
};
