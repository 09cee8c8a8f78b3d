#pragma once

class HostStorage;
class QString;

// The sample library as an older application would have it: besides its SQL tables,
// physical files, a keyed logical file and an SQL view, each with its text in the
// catalogue. The simulator keeps a physical file as a table and a logical file as a
// view, re-described in the catalogue (CatalogueFiles::describe).
class SampleFiles
{
public:
    explicit SampleFiles(const HostStorage &storage);

    // Adds the views to the sample library and describes its files.
    bool create(QString *error) const;

private:
    const HostStorage &m_storage;
};
