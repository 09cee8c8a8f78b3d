#pragma once

#include <QDialog>

class TBsComm;
class TBsObjCombo;

// "OneWorld(R) JDE.INI source member location": the library and source physical file
// that hold the JDE.INI member; OK only with a real library and file.
// Names: PascalCase ones are the system's own and kept as it names them.
class TJDEIniTable : public QDialog
{
    Q_OBJECT

public:
    TJDEIniTable(QWidget *owner, TBsComm *connection, QString *library, QString *file);

    TBsObjCombo *LibraryBox = nullptr;
    TBsObjCombo *FileBox = nullptr;

    void OkClick();

private:
    void libraryChanged();

    QString *m_library;
    QString *m_file;
};
