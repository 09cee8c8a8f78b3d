/*
 * Dialog that picks a host object whose SQL is to be retrieved. The library, the type and, for
 * source members, the source file decide what HostImports lists into ObjView; a click on a row, or
 * typing, fills ObjName. The Refresh flag gates each reload. A pick sets it and reloads at once,
 * while typing sets it and the reload waits for editingFinished through namesSettled.
 * ObjTypeChange clears the flag only once it has both a library and a type code. Open copies the
 * type code, the upper-cased name and the source file into ObjTyp, ObjNam and ObjFile, saves the
 * choice to the registry and accepts.
 */
#include "explain/ui/imports/TOpen400SqlForm.h"

#include "clientshell/widgets/TBsObjCombo.h"
#include "explain/run/ExplainOptions.h"
#include "explain/ui/imports/HostImports.h"
#include "explain/ui/imports/LazyComboBox.h"
#include "explain/ui/imports/SqlImports.h"
#include "hostaccess/ObjectName.h"
#include "platform/Application.h"
#include "platform/Dialogs.h"
#include "platform/Registry.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

// The texts are matched by objTypOf for their code and saved as LASTTYPE. A saved type is
// therefore found again only while its text here is unchanged.
const QStringList &TOpen400SqlForm::typeChoices()
{
    static const QStringList choices = {
        QStringLiteral("Programs (*PGM)"),           QStringLiteral("Service program (*SRVPGM)"),
        QStringLiteral("SQL package (*SQLPKG)"),     QStringLiteral("Source member (*MBR)"),
        QStringLiteral("Query/400 query (*QRYDFN)"), QStringLiteral("Query manager query (*QMQRY)"),
    };
    return choices;
}

TOpen400SqlForm::TOpen400SqlForm(TBsComm *connection, QWidget *parent)
    : QDialog(parent)
    , m_connection(connection)
{
    setWindowTitle(QStringLiteral("Retrieve AS/400 SQL"));
    createControls();
    restoreChoice();
    // Turning Refresh on makes the first ObjTypeChange load the list for the restored library, or
    // for QGPL when nothing was saved.
    Refresh = true;
    ObjTypeChange();
}

void TOpen400SqlForm::createControls()
{
    Lib = new TBsObjCombo(this);
    Lib->setObjectName(QStringLiteral("Lib"));
    Lib->System = m_connection;
    Lib->LibraryName = QStringLiteral("QSYS");
    Lib->ObjectType = QStringLiteral("*LIB");
    Lib->setEditText(QStringLiteral("QGPL"));
    FileName = new LazyComboBox(this);
    FileName->setObjectName(QStringLiteral("FileName"));
    FileLabel = new QLabel(QStringLiteral("Source file"), this);
    ObjType = new QComboBox(this);
    ObjType->setObjectName(QStringLiteral("ObjType"));
    ObjType->addItems(typeChoices());
    ObjView = new QTreeWidget(this);
    ObjView->setObjectName(QStringLiteral("ObjView"));
    ObjView->setHeaderLabels({QStringLiteral("Name"), QStringLiteral("Description")});
    ObjView->setColumnWidth(0, 100);
    ObjView->setColumnWidth(1, 308);
    ObjView->setRootIsDecorated(false);
    ObjName = new QLineEdit(this);
    ObjName->setObjectName(QStringLiteral("ObjName"));

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Library"), Lib);
    form->addRow(FileLabel, FileName);
    auto *views = new QHBoxLayout;
    auto *list = new QPushButton(QStringLiteral("List"), this);
    list->setObjectName(QStringLiteral("ListButton"));
    auto *details = new QPushButton(QStringLiteral("Details"), this);
    details->setObjectName(QStringLiteral("DetailsButton"));
    views->addWidget(list);
    views->addWidget(details);
    views->addStretch();
    auto *buttons = new QHBoxLayout;
    auto *open = new QPushButton(QStringLiteral("Open"), this);
    open->setObjectName(QStringLiteral("OpenButton"));
    open->setDefault(true);
    auto *cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("CancelButton"));
    buttons->addStretch();
    buttons->addWidget(open);
    buttons->addWidget(cancel);
    auto *bottom = new QFormLayout;
    bottom->addRow(QStringLiteral("Object name"), ObjName);
    bottom->addRow(QStringLiteral("Object type"), ObjType);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(views);
    layout->addWidget(ObjView);
    layout->addLayout(bottom);
    layout->addLayout(buttons);

    connect(list, &QPushButton::clicked, this, &TOpen400SqlForm::ListClick);
    connect(details, &QPushButton::clicked, this, &TOpen400SqlForm::DetailsClick);
    connect(open, &QPushButton::clicked, this, &TOpen400SqlForm::OpenClick);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // A single click only copies the name; a double click copies it and opens at once.
    connect(ObjView, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *item) { ObjName->setText(item->text(0)); });
    connect(ObjView, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem *item) {
        ObjName->setText(item->text(0));
        OpenClick();
    });
    // A pick reloads at once; typing only marks the list for the reload on leaving.
    connect(ObjType, &QComboBox::activated, this, &TOpen400SqlForm::refreshNow);
    connect(Lib, &QComboBox::activated, this, &TOpen400SqlForm::refreshNow);
    connect(FileName, &QComboBox::activated, this, &TOpen400SqlForm::refreshNow);
    // The old library's source files no longer apply, so the file box is emptied and the list is
    // marked for a reload when the library text settles.
    connect(Lib, &TBsObjCombo::userChanged, this, [this] {
        Refresh = true;
        FileName->clear();
        FileName->setEditText(QString());
    });
    connect(FileName->lineEdit(), &QLineEdit::textEdited, this, [this] { Refresh = true; });
    connect(Lib->lineEdit(), &QLineEdit::editingFinished, this, &TOpen400SqlForm::namesSettled);
    connect(FileName->lineEdit(), &QLineEdit::editingFinished, this, &TOpen400SqlForm::namesSettled);
    // On each dropDown signal the source files of the current library are added to the box.
    connect(FileName, &LazyComboBox::dropDown, this, &TOpen400SqlForm::FileNameDropDown);
}

void TOpen400SqlForm::restoreChoice()
{
    Registry registry;
    // Without a saved LASTLIB nothing else is read either, and the list starts in list view (no
    // header, no description column).
    if (!registry.openKeyReadOnly(ExplainOptions::commonKey()) || !registry.valueExists(QStringLiteral("LASTLIB"))) {
        setDetails(false);
        return;
    }
    Lib->setEditText(registry.readString(QStringLiteral("LASTLIB")));
    FileName->setEditText(registry.readString(QStringLiteral("LASTFILE")));
    // findText returns -1 for a saved text that is not among typeChoices, and the default type
    // then stays.
    const int type = ObjType->findText(registry.readString(QStringLiteral("LASTTYPE")));
    if (type >= 0)
        ObjType->setCurrentIndex(type);
    // ObjFile must be set before the constructor's first ObjTypeChange, which lists the members of
    // that file.
    ObjFile = FileName->currentText().trimmed();
    setDetails(registry.readString(QStringLiteral("LISTTYPE")) == QLatin1String("DETAILS"));
}

void TOpen400SqlForm::writeChoice() const
{
    Registry registry;
    if (!registry.openKey(ExplainOptions::commonKey(), true))
        return;
    registry.writeString(QStringLiteral("LASTLIB"), Lib->currentText().trimmed());
    registry.writeString(QStringLiteral("LASTOBJ"), ObjNam);
    registry.writeString(QStringLiteral("LASTFILE"), FileName->currentText());
    registry.writeString(QStringLiteral("LASTTYPE"), ObjType->currentText());
    // The view is read back from the header, which setDetails hides and shows together with the
    // description column.
    registry.writeString(QStringLiteral("LISTTYPE"), ObjView->isHeaderHidden() ? QStringLiteral("LIST")
                                                                             : QStringLiteral("DETAILS"));
}

void TOpen400SqlForm::refreshNow()
{
    Refresh = true;
    namesSettled();
}

void TOpen400SqlForm::namesSettled()
{
    // Upper-casing here means the name check and the host list below both see upper-case names.
    Lib->setEditText(Lib->currentText().toUpper());
    FileName->setEditText(FileName->currentText().toUpper());
    ObjFile = FileName->currentText().trimmed();
    ObjTypeChange();
}

void TOpen400SqlForm::ObjTypeChange()
{
    const QString library = Lib->currentText().trimmed();
    // Returns with Refresh still on when the library or type is blank, so a later settle tries
    // again.
    if (!Refresh || library.isEmpty() || ObjType->currentText().trimmed().isEmpty())
        return;
    ObjTyp = SqlImports::objTypOf(ObjType->currentText());
    // A type text without "(" gives an empty code, and Refresh then stays on as well.
    if (ObjTyp.isEmpty())
        return;
    Refresh = false;
    ObjName->clear();
    // Only members need a source file, so the file box and its caption show only for *MBR.
    const bool member = ObjTyp == QLatin1String("*MBR");
    FileName->setVisible(member);
    FileLabel->setVisible(member);
    ObjView->clear();
    // Names go into a command or a literal: only host names are asked for.
    if (!ObjectName::isValid(library) || (member && !ObjFile.isEmpty() && !ObjectName::isValid(ObjFile)))
        return;
    // For a member whose source file is still empty, the list is asked for with an empty file
    // name. The busy cursor lasts for the host round trip, until the end of the function.
    const Application::BusyCursor busy;
    for (const HostImports::Object &object :
         HostImports::objectList(m_connection, library, ObjTyp, member ? ObjFile : QString()))
        new QTreeWidgetItem(ObjView, {object.name, object.description});
}

void TOpen400SqlForm::FileNameDropDown()
{
    const QString library = Lib->currentText().trimmed();
    if (!ObjectName::isValid(library))
        return;
    const Application::BusyCursor busy;
    // addItems appends to whatever the box already holds.
    FileName->addItems(HostImports::sourceFiles(m_connection, library));
}

void TOpen400SqlForm::OpenClick()
{
    // Only the name box counts: a row highlighted in the list is not taken unless its name was
    // copied into ObjName.
    if (ObjName->text().trimmed().isEmpty()) {
        Dialogs::showMessage(QStringLiteral("No object is currently selected."));
        return;
    }
    // The type and file are read again here because the user may have changed them without the
    // list being reloaded.
    ObjTyp = SqlImports::objTypOf(ObjType->currentText());
    ObjNam = ObjName->text().trimmed().toUpper();
    ObjFile = FileName->currentText().trimmed();
    // Saved before accept, so the next dialog reopens with this library, file, type and view.
    writeChoice();
    accept();
}

void TOpen400SqlForm::ListClick()
{
    setDetails(false);
}

void TOpen400SqlForm::DetailsClick()
{
    setDetails(true);
}

void TOpen400SqlForm::setDetails(bool details)
{
    // List view hides the header and the description column together, leaving only the names.
    ObjView->setHeaderHidden(!details);
    ObjView->setColumnHidden(1, !details);
}
