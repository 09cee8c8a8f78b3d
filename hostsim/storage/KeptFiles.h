#pragma once

#include <memory>
#include <vector>

class HostStorage;
class SqliteConnection;

// A connection to the user store and to each library, held while the host serves.
// A file's write-ahead log index lasts while a connection has it open, and a new one
// needs room on the disk: so with the disk full, sign-ons and sessions still open and
// read every file.
class KeptFiles
{
public:
    KeptFiles();
    ~KeptFiles();

    // Opens each file and reads it once, so that its index is in place; a file that
    // cannot be opened is left to those who use it.
    void open(const HostStorage &storage);
    void close();

private:
    std::vector<std::unique_ptr<SqliteConnection>> m_connections;
};
