/*
 * Leads the user through up to three pages of a QStackedWidget to choose how host exit programs
 * correlate users with database jobs. It stores that choice through OneWorldCalls and reports a
 * location string to the caller. The constructor builds every page, seeds the security library and
 * file from *location when it holds "library/file", and reads the stored correlation; m_read
 * records whether that read worked. OkClick moves from page 0 to page 1 to page 2 as the choices
 * require, and finish checks and stores. The caller's *location is written only after
 * setCorrelation succeeds.
 */
#include "monitor/oneworld/TJDESecurityTable.h"

#include "clientshell/widgets/TBsObjCombo.h"
#include "hostaccess/ObjectName.h"
#include "platform/Dialogs.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

const QString groupText = QStringLiteral(
    "Checking this option will instruct our exit point program code to attempt and \r"
    "retrieve the group profile from the OneWorld security file.  \r"
    "In general, we recommend against this option for following reasons: \r\r"
    "  - Citrix or OneWorld profile is sufficient to uniquely identify the end user\r"
    "  - OneWorld security file does not exist on this system \r"
    "  - Citrix user ids do not match OneWorld profiles in the security file\r"
    "  - additional SQL query needs to execute once OneWorld profile is captured\r");

// Builds an editable object combo tied to the connection that lists objects of the given type from
// QSYS, starts with the given text and is owned by parent.
TBsObjCombo *objectBox(TBsComm *connection, const char *name, const QString &type, const QString &text, QWidget *parent)
{
    auto *box = new TBsObjCombo(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setEditable(true);
    box->System = connection;
    box->LibraryName = QStringLiteral("QSYS");
    box->ObjectType = type;
    box->setEditText(text);
    return box;
}

} // namespace

// connection must outlive the dialog, and location must point to a caller-owned string, which
// receives a result only when the dialog is accepted.
TJDESecurityTable::TJDESecurityTable(QWidget *owner, TBsComm *connection, QString *location)
    : QDialog(owner)
    , m_connection(connection)
    , m_location(location)
{
    setObjectName(QStringLiteral("JDESecurityTable"));
    setWindowTitle(QStringLiteral("Configure OneWorld user correlation method"));
    Layers = new QStackedWidget(this);
    Layers->setObjectName(QStringLiteral("Layers"));
    Layers->addWidget(createMethods());
    Layers->addWidget(createGroupOption());
    Layers->addWidget(createSecurityFile());
    auto *ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("OkButton"));
    auto *cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("CancelButton"));
    connect(ok, &QPushButton::clicked, this, &TJDESecurityTable::OkClick);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Layers);
    layout->addLayout(buttons);

    // This runs after the pages exist because createSecurityFile creates both boxes. For
    // "SYSB733/F98OWSEC" the library box shows SYSB733, the file box shows F98OWSEC and looks in
    // SYSB733. Results such as noCorrelation() have no slash and are skipped.
    if (!m_location->isEmpty() && m_location->contains(u'/')) {
        SecurityLibrary->setEditText(m_location->section(u'/', 0, 0));
        SecurityFile->setEditText(m_location->section(u'/', 1));
        SecurityFile->LibraryName = SecurityLibrary->currentText();
    }
    // The text's line breaks are carriage returns, which a label shows as breaks only as new lines.
    GroupText->setText(QString(groupText).replace(u'\r', u'\n'));
    // Only a successful read allows saving. The stored method picks the radio button, clamped to
    // 0..2: a host value of 5 selects button 2 and -1 selects button 0, never an index past
    // Methods.
    if (const auto stored = OneWorldCalls::getCorrelation(m_connection)) {
        m_values = *stored;
        m_read = true;
        Methods[qBound(0, int(m_values.input), 2)]->setChecked(true);
    }
}

QWidget *TJDESecurityTable::createMethods()
{
    auto *group = new QGroupBox(QStringLiteral("Correlate OneWorld user IDs to ODBC database jobs"), this);
    group->setObjectName(QStringLiteral("RadioGroup1"));
    const QString captions[] = {QStringLiteral("Do not correlate OneWorld users to QZDASOINIT jobs "),
                                QStringLiteral("Using Windows Server information only"),
                                QStringLiteral("Using Windows Server and iSeries ODBC exit point program")};
    auto *layout = new QVBoxLayout(group);
    for (int i = 0; i < 3; ++i) {
        Methods[i] = new QRadioButton(captions[i], group);
        Methods[i]->setObjectName(QStringLiteral("Method%1").arg(i));
        layout->addWidget(Methods[i]);
    }
    Methods[0]->setChecked(true);
    return group;
}

QWidget *TJDESecurityTable::createGroupOption()
{
    auto *panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("Panel1"));
    GroupText = new QLabel(panel);
    GroupText->setObjectName(QStringLiteral("Label1"));
    GroupText->setTextFormat(Qt::PlainText);
    ShowGroup = new QCheckBox(QStringLiteral("Show OneWorld Group Profile if possible"), panel);
    ShowGroup->setObjectName(QStringLiteral("CheckBox1"));
    auto *layout = new QVBoxLayout(panel);
    layout->addWidget(GroupText);
    layout->addWidget(ShowGroup);
    return panel;
}

QWidget *TJDESecurityTable::createSecurityFile()
{
    auto *base = new QWidget(this);
    // *LIBL and *USRPRF are placeholders that finish refuses when a group profile is wanted.
    SecurityLibrary = objectBox(m_connection, "SecurityLibrary", QStringLiteral("*LIB"), QStringLiteral("*LIBL"), base);
    SecurityFile = objectBox(m_connection, "SecurityFile", QStringLiteral("*FILE"), QStringLiteral("*USRPRF"), base);
    // Leaving the library box points the file box at that library.
    connect(SecurityLibrary->lineEdit(), &QLineEdit::editingFinished, this,
            [this] { SecurityFile->LibraryName = SecurityLibrary->currentText().trimmed(); });
    auto *layout = new QVBoxLayout(base);
    layout->addWidget(new QLabel(QStringLiteral("Select JDE OneWorld(R) security library name (i.e. SYSB733)"), base));
    layout->addWidget(SecurityLibrary);
    layout->addWidget(new QLabel(QStringLiteral("Select JDE OneWorld(R) security file name (i.e. F98OWSEC)"), base));
    layout->addWidget(SecurityFile);
    return base;
}

// Returns the index of the checked radio button, or 0 when none is checked, which matches "do not
// correlate".
int TJDESecurityTable::method() const
{
    for (int i = 0; i < 3; ++i) {
        if (Methods[i]->isChecked())
            return i;
    }
    return 0;
}

void TJDESecurityTable::OkClick()
{
    // The dialog shows a method the host did not tell as "do not correlate": it is not stored.
    if (!m_read) {
        Dialogs::showMessage(notRead());
        reject();
        return;
    }
    // On page 0, method 0 is stored at once with the group option cleared, and the dialog closes
    // reporting noCorrelation(); if setCorrelation fails, the dialog stays on page 0. Any other
    // method moves to page 1, with the checkbox preset from the stored getOwGroup.
    if (Layers->currentIndex() == 0) {
        m_values.input = qint16(method());
        if (m_values.input == 0) {
            m_values.getOwGroup = 0;
            if (OneWorldCalls::setCorrelation(m_connection, m_values)) {
                *m_location = noCorrelation();
                accept();
            }
            return;
        }
        ShowGroup->setChecked(m_values.getOwGroup == 1);
        Layers->setCurrentIndex(1);
        return;
    }
    // Page 1 with the box checked needs a library and file, so page 2 follows. An unchecked box
    // finishes at once, and page 2 always finishes.
    if (Layers->currentIndex() == 1 && ShowGroup->isChecked()) {
        m_values.getOwGroup = 1;
        Layers->setCurrentIndex(2);
        return;
    }
    finish();
}

// The last step: the location must be complete before anything is stored.
void TJDESecurityTable::finish()
{
    const bool showGroup = ShowGroup->isChecked();
    const QString library = SecurityLibrary->currentText().trimmed().toUpper();
    const QString file = SecurityFile->currentText().trimmed().toUpper();
    // Library and file are checked only when a group profile is wanted; otherwise the boxes are
    // ignored and noGroupProfile() is reported.
    if (showGroup && (library == QLatin1String("*LIBL") || file == QLatin1String("*USRPRF")
                      || !ObjectName::isValid(library) || !ObjectName::isValid(file))) {
        Dialogs::showMessage(QStringLiteral("JDE OneWorld(R) configuration information is incomplete."));
        return;
    }
    m_values.getOwGroup = showGroup ? 1 : 0;
    // A failed store returns without touching *location and leaves the dialog open.
    if (!OneWorldCalls::setCorrelation(m_connection, m_values))
        return;
    *m_location = showGroup ? library + u'/' + file : noGroupProfile();
    accept();
}
