/*
 * Asks for the library and source physical file that hold the INI member, and writes the choice
 * back through two QString pointers the caller owns. The constructor seeds both editable object
 * combos from those strings. libraryChanged points the file box at each library the user picks.
 * OkClick checks both names and stores them only when every check passes, so Cancel leaves the
 * caller's strings untouched.
 */
#include "monitor/oneworld/TJDEIniTable.h"

#include "clientshell/widgets/TBsObjCombo.h"
#include "hostaccess/ObjectName.h"
#include "platform/Dialogs.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

// library and file must outlive the dialog. An empty *library preselects nothing, so the boxes
// keep the placeholders *LIBL and *FILE.
TJDEIniTable::TJDEIniTable(QWidget *owner, TBsComm *connection, QString *library, QString *file)
    : QDialog(owner)
    , m_library(library)
    , m_file(file)
{
    setObjectName(QStringLiteral("JDEIniTable"));
    setWindowTitle(QStringLiteral("OneWorld(R) JDE.INI source member location"));
    LibraryBox = new TBsObjCombo(this);
    LibraryBox->setObjectName(QStringLiteral("LibraryBox"));
    FileBox = new TBsObjCombo(this);
    FileBox->setObjectName(QStringLiteral("FileBox"));
    for (TBsObjCombo *box : {LibraryBox, FileBox}) {
        box->setEditable(true);
        box->System = connection;
    }
    LibraryBox->LibraryName = QStringLiteral("QSYS");
    LibraryBox->ObjectType = QStringLiteral("*LIB");
    LibraryBox->setEditText(QStringLiteral("*LIBL"));
    FileBox->ObjectType = QStringLiteral("*FILE");
    FileBox->setEditText(QStringLiteral("*FILE"));
    // Only a non-empty library seeds both boxes; *file is then shown as it is, even when empty.
    if (!m_library->isEmpty()) {
        LibraryBox->setEditText(*m_library);
        FileBox->LibraryName = *m_library;
        FileBox->setEditText(*m_file);
    }
    // Connected after seeding, so the starting texts set above never reach libraryChanged.
    connect(LibraryBox, &TBsObjCombo::userChanged, this, &TJDEIniTable::libraryChanged);
    auto *ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("OkButton"));
    auto *cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("CancelButton"));
    connect(ok, &QPushButton::clicked, this, &TJDEIniTable::OkClick);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Select library where OneWorld(R) INI source physical file is located "
                                                "(i.e. SYSB733)"),
                                 this));
    layout->addWidget(LibraryBox);
    layout->addWidget(new QLabel(QStringLiteral("Select source physical file where OneWorld(R) JDE source member  is "
                                                "located (i.e. INI)"),
                                 this));
    layout->addWidget(FileBox);
    layout->addLayout(buttons);
}

// The file box lists the new library's files and keeps its text only when listed there.
void TJDEIniTable::libraryChanged()
{
    // Saved before clear() so a file that also exists in the new library survives the switch.
    const QString kept = FileBox->currentText();
    FileBox->clear();
    FileBox->LibraryName = LibraryBox->currentText().trimmed().toUpper();
    // An empty or invalid library blanks the file box instead of running DropDownHit with a bad
    // name.
    if (!ObjectName::isValid(FileBox->LibraryName)) {
        FileBox->setEditText(QString());
        return;
    }
    FileBox->DropDownHit();
    // Otherwise the first item is shown, or nothing when no item was listed.
    if (FileBox->findText(kept) >= 0)
        FileBox->setEditText(kept);
    else
        FileBox->setEditText(FileBox->count() > 0 ? FileBox->itemText(0) : QString());
}

void TJDEIniTable::OkClick()
{
    const QString library = LibraryBox->currentText().trimmed().toUpper();
    const QString file = FileBox->currentText().trimmed().toUpper();
    // Placeholders count as missing: *LIBL or *FILE left in a box means the user never chose.
    if (library.isEmpty() || library == QLatin1String("*LIBL") || file.isEmpty() || file == QLatin1String("*FILE")) {
        Dialogs::showMessage(QStringLiteral("JDE OneWorld(R) configuration information for JDE.INI file is "
                                            "incomplete."));
        return;
    }
    // Only after both names pass are the caller's strings overwritten, so a refused attempt leaves
    // them as they were and the dialog open.
    if (!ObjectName::isValid(library) || !ObjectName::isValid(file)) {
        Dialogs::showMessage(QStringLiteral("\"%1/%2\" is not a valid library and file name.").arg(library, file));
        return;
    }
    *m_library = library;
    *m_file = file;
    accept();
}
