/*
 * Provides a dialog of five check boxes, one per command or interface, and a static entry that
 * uses it to install or uninstall policy managers on the host. InstallorUninstall reads the host's
 * exit list and lets PolicyManagers::boxes turn it into a checked and enabled state for each box.
 * It shows the dialog and, after OK, passes the states read back by boxes() to
 * PolicyManagers::hostCommands. It then sends each resulting command on its own. The dialog does
 * no host work; it only carries the states in and out, always in the same fixed order.
 */
#include "resources/shell/TInstallForm.h"

#include "hostaccess/HostQuery.h"
#include "platform/Dialogs.h"
#include "resources/store/ResourceLists.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TInstallForm::TInstallForm(bool install, const QList<PolicyManagers::Box> &boxes, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("InstallForm"));
    setWindowTitle(install ? QStringLiteral("Install Policy Managers") : QStringLiteral("Uninstall Policy Managers"));
    auto *text = new QLabel(install ? QStringLiteral("Specify which commands and interfaces you wish to define "
                                                     "policies for by checking the appropriate boxes. The Quillantrex "
                                                     "server will then enforce the policies you define.")
                                    : QStringLiteral("Specify which commands and interfaces you wish to uninstall by "
                                                     "checking the appropriate boxes. The Quillantrex server will "
                                                     "then stop enforcing defined policies."),
                            this);
    text->setWordWrap(true);
    auto *group = new QGroupBox(install ? QStringLiteral("Install Choices") : QStringLiteral("Uninstall Choices"), this);
    group->setObjectName(QStringLiteral("InstallGroupBox"));
    auto *groupLayout = new QVBoxLayout(group);
    // Names and captions are paired by position, and the i-th box takes the i-th Box state, in the
    // order listed beside CheckBoxes.
    static const char *const names[] = {"RUNQRYCheckBox", "OPNQRYFCheckBox", "ODBCCheckBox", "STRSQLCheckBox",
                                        "RUNSQLSTMCheckBox"};
    static const char *const captions[] = {"Run Query (RUNQRY)", "Open Query File (OPNQRYF)",
                                           "SQL Statements (ODBC/JDBC)", "Interactive SQL (STRSQL)",
                                           "Run SQL Statements (RUNSQLSTM)"};
    for (int i = 0; i < 5; ++i) {
        auto *box = new QCheckBox(QString::fromLatin1(captions[i]), group);
        box->setObjectName(QString::fromLatin1(names[i]));
        // QList::value returns a default-constructed Box when the list has fewer than i+1 entries,
        // so a short list does not fail here.
        box->setChecked(boxes.value(i).checked);
        box->setEnabled(boxes.value(i).enabled);
        groupLayout->addWidget(box);
        // CheckBoxes keeps the boxes in creation order, which is the order boxes() reports them
        // back in.
        CheckBoxes << box;
    }
    auto *buttons = new QDialogButtonBox(this);
    QPushButton *ok = buttons->addButton(install ? QStringLiteral("Install") : QStringLiteral("Uninstall"),
                                         QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("InstallButton"));
    QPushButton *cancel = buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("InstallCancelButton"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(text);
    layout->addWidget(group);
    layout->addWidget(buttons);
}

QList<PolicyManagers::Box> TInstallForm::boxes() const
{
    QList<PolicyManagers::Box> states;
    // A disabled box is still reported, with its enabled flag false, so the list keeps one entry
    // per box and its positions match the states passed in.
    for (const QCheckBox *box : CheckBoxes)
        states << PolicyManagers::Box{box->isChecked(), box->isEnabled()};
    return states;
}

void TInstallForm::InstallorUninstall(bool install, TBsComm *connection, QWidget *parent)
{
    const std::optional<HostList> exits =
        ResourceLists::programList(connection, QStringLiteral("YKRVINST"), QStringLiteral("ATTRIB"),
                                   QStringLiteral("dummy     "), 11);
    // When the exit list cannot be read, the dialog is not shown and nothing is sent.
    if (!exits)
        return;
    TInstallForm form(install, PolicyManagers::boxes(*exits, install), parent);
    // Cancel or closing the dialog sends no command at all.
    if (Dialogs::execModal(&form) != QDialog::Accepted)
        return;
    // Each command in its own queue: a failure is shown and the others still run.
    for (const QString &command : PolicyManagers::hostCommands(form.boxes(), install))
        HostQuery::command(connection, {command});
}
