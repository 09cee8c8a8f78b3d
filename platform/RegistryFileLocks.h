#pragma once

#include <QString>

#include <memory>

// Locks on the registry store's files that nothing else in this process can undo.
//
// SQLite locks the store with POSIX record locks, which belong to the process: closing
// any descriptor of the file in the process drops them all, so a file dialog that
// peeks into registry.db leaves this program holding no lock it knows of. Another
// program closing the store then takes itself for its last user, checkpoints and
// deletes the WAL and its index (or, opening it, resets the index) under this
// program, which goes on with files nobody else sees.
//
// These are open file description locks on descriptors of their own. Other programs'
// SQLite sees them as it sees any record lock, and only closing these descriptors ends
// them: a shared lock on the store's shared-lock bytes (so no other program gets the
// exclusive lock that deleting the WAL needs) and one on its index's "in use" byte (so
// no other program takes the index for abandoned and resets it).
class RegistryFileLocks
{
public:
    // The locks this process holds on the store at `path` (a WAL-mode store, opened by
    // the caller's connection); taken when none are held for the file now at `path`,
    // shared while any holder keeps them. A lock the system refuses is missing: the
    // store then works as SQLite alone has it.
    static std::shared_ptr<RegistryFileLocks> hold(const QString &path);

    ~RegistryFileLocks();
    RegistryFileLocks(const RegistryFileLocks &) = delete;
    RegistryFileLocks &operator=(const RegistryFileLocks &) = delete;

private:
    RegistryFileLocks(int store, int index);
    bool isFor(const QString &path) const;

    int m_store;
    int m_index;
};
