#pragma once

#include <QDialog>

class LazyComboBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QTreeWidget;
class TBsComm;
class TBsObjCombo;

// "Retrieve AS/400 SQL": picks the host object whose SQL the explain window imports, a
// program, service program, SQL package, query or source member, from a library's
// object list. It reopens with the last library, source file, type and view.
class TOpen400SqlForm : public QDialog
{
    Q_OBJECT

public:
    explicit TOpen400SqlForm(TBsComm *connection, QWidget *parent = nullptr);

    QString ObjTyp;  // the type code of the choice, such as "*PGM"
    QString ObjNam;  // the object chosen (filled by Open)
    QString ObjFile; // the source file, for members
    bool Refresh = false;

    TBsObjCombo *Lib;
    LazyComboBox *FileName;
    QLabel *FileLabel;
    QTreeWidget *ObjView;
    QLineEdit *ObjName;
    QComboBox *ObjType;

    // Reloads the object list when Refresh is on (and turns it off).
    void ObjTypeChange();
    void OpenClick();
    void ListClick();
    void DetailsClick();

    static const QStringList &typeChoices();

private:
    TBsComm *m_connection;

    void createControls();
    void restoreChoice();
    void writeChoice() const;
    // Leaving or entering the library or file: upper-case texts, the file taken, a reload.
    void namesSettled();
    void refreshNow();
    void FileNameDropDown();
    void setDetails(bool details);
};
