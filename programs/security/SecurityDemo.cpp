// security-demo: the security program signed on to the demo host without a person at
// the keyboard. It saves a policy in the policy editor that refuses the database server
// to the demo's second profile all day, lets that profile try the host (and be
// refused), and opens the rejected-connections report from the tracking reports
// browser. Pictures, into the folder named on the command line: policy-editor.png (the
// editor before it saves) and tracking-report.png (the main window with the report).
//
//   PILVARO_DEMO_PASSWORD=... PILVARO_DEMO_REFUSED_PASSWORD=... security-demo FOLDER REFUSED_PROFILE

#include "clientshell/ProgramShell.h"
#include "hostaccess/HostQuery.h"
#include "hostaccess/TBsComm.h"
#include "hostaccess/TBsSysList.h"
#include "programs/demo/Screenshot.h"
#include "programs/demo/UnattendedSignOn.h"
#include "security/SecurityShell.h"
#include "clientshell/policies/TMainUasWizForm.h"
#include "security/TPolicyForm.h"
#include "security/TSecEditForm.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QRadioButton>
#include <QTreeWidget>

#include <cstdio>

namespace {

// What the demo does with the dialogs beyond the sign-on.
int answerOther(QDialog *dialog)
{
    if (auto *welcome = qobject_cast<TMainUasWizForm *>(dialog)) {
        welcome->Button1Click();
        return welcome->result();
    }
    return QDialog::Rejected;
}

// The editor with the refused profile, its one all-day period excluded and only the
// database server chosen, photographed and then saved.
bool savePolicy(ProgramShell &shell, const QString &profile, const QString &picture)
{
    TSecEditForm editor(shell.toolContext(), &shell);
    editor.chooseProfile(profile);
    editor.TimeList->setCurrentItem(editor.TimeList->topLevelItem(0));
    editor.ExcludeOdbc->click();
    for (int row = 0; row < editor.Interfaces->count(); ++row) {
        const bool databaseServer = editor.Interfaces->item(row)->text().startsWith(QLatin1String("Database server"));
        editor.Interfaces->item(row)->setCheckState(databaseServer ? Qt::Checked : Qt::Unchecked);
    }
    editor.show();
    if (!Screenshot::save(editor, picture))
        return false;
    editor.Button1Click();
    return editor.result() == QDialog::Accepted;
}

// The refused profile's attempt, on a connection of its own; quiet, since the refusal
// is expected and nobody is there to answer a box.
void tryAs(const QString &system, const QString &profile, const QString &password)
{
    TBsSysList list;
    if (!list.connectSystem(system, profile, password))
        return;
    HostQuery::executeQuietly(list.ActSystem(), {QStringLiteral("SELECT COUNT(*) FROM SAMPLE.ITEM")},
                              HostQuery::Commit::Each);
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const QString password = qEnvironmentVariable("PILVARO_DEMO_PASSWORD");
    const QString refusedPassword = qEnvironmentVariable("PILVARO_DEMO_REFUSED_PASSWORD");
    if (argc != 3 || password.isEmpty() || refusedPassword.isEmpty()) {
        std::fprintf(stderr, "usage: PILVARO_DEMO_PASSWORD=... PILVARO_DEMO_REFUSED_PASSWORD=... security-demo FOLDER "
                             "REFUSED_PROFILE\n");
        return 2;
    }
    SecurityShell::setUpApplication();
    UnattendedSignOn::install("security", password, answerOther);
    ProgramShell shell(SecurityShell::describe());
    if (!shell.isUsable())
        return 1;
    shell.resize(1280, 800);
    shell.MainTimerTimer();
    shell.showNormal();
    shell.resize(1280, 800);
    const QDir into(QString::fromLocal8Bit(argv[1]));
    const QString refused = QString::fromLocal8Bit(argv[2]).toUpper();
    if (!shell.SystemList->ActSystem() || !savePolicy(shell, refused, into.filePath(QStringLiteral("policy-editor.png")))) {
        std::fprintf(stderr, "security-demo: the policy was not saved\n");
        return 1;
    }
    tryAs(shell.SystemList->ActSystem()->SystemName(), refused, refusedPassword);
    auto *browser = qobject_cast<TPolicyForm *>(shell.ActivateView(QStringLiteral("EXPLORE")));
    if (!browser) {
        std::fprintf(stderr, "security-demo: the tracking reports did not open\n");
        return 1;
    }
    browser->Actions->setCurrentRow(1); // "Rejected connection attempts by user"
    browser->Button1Click();
    if (QMdiSubWindow *report = shell.MdiArea->activeSubWindow())
        report->showMaximized();
    if (!Screenshot::save(shell, into.filePath(QStringLiteral("tracking-report.png"))))
        return 1;
    return 0;
}
