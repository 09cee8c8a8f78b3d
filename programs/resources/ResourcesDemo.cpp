// resources-demo: the resources program signed on to the demo host without a person at
// the keyboard. It assigns the demo's Run Query policy to *PUBLIC for the working day by
// dropping it onto the profile, and saves pictures into the folder named on the command
// line: navigator-assigned.png (the command tree with the assigned policy under
// *PUBLIC), resources-controls.png (that policy's thresholds with the actions of the
// first), resources-summary.png (the summary of its settings) and policy-report.png
// (the report of the policies by interface).
//
//   PILVARO_DEMO_PASSWORD=... resources-demo FOLDER

#include "clientshell/ProgramShell.h"
#include "hostaccess/TBsSysList.h"
#include "programs/demo/Screenshot.h"
#include "programs/demo/UnattendedSignOn.h"
#include "resources/controls/ResourceControlsPage.h"
#include "resources/pages/SummaryTabSheet.h"
#include "resources/shell/CommandTree.h"
#include "resources/shell/PolicyNavigator.h"
#include "resources/shell/ResourcesShell.h"
#include "resources/shell/TPolicyAssignmentForm.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTabWidget>
#include <QTextEdit>

#include <cstdio>
#include <utility>

namespace {

// What the demo does with the dialogs beyond the sign-on.
int answerOther(QDialog *dialog)
{
    if (auto *assignment = qobject_cast<TPolicyAssignmentForm *>(dialog)) {
        // Once: the dialog comes back when the host refuses the assignment.
        static bool answered = false;
        if (std::exchange(answered, true))
            return QDialog::Rejected;
        assignment->TimeFrameComboBox->setCurrentText(QStringLiteral("Workday"));
        return QDialog::Accepted;
    }
    return QDialog::Rejected;
}

QTreeWidgetItem *nodeNamed(CommandTree *tree, const QString &text)
{
    const QList<QTreeWidgetItem *> found = tree->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
    return found.isEmpty() ? nullptr : found.first();
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const QString password = qEnvironmentVariable("PILVARO_DEMO_PASSWORD");
    if (argc != 2 || password.isEmpty()) {
        std::fprintf(stderr, "usage: PILVARO_DEMO_PASSWORD=... resources-demo FOLDER\n");
        return 2;
    }
    ResourcesShell::setUpApplication();
    UnattendedSignOn::install("resources", password, answerOther);
    ProgramShell shell(ResourcesShell::describe());
    if (!shell.isUsable())
        return 1;
    shell.resize(1280, 800);
    shell.MainTimerTimer();
    shell.showNormal();
    shell.resize(1280, 800);
    auto *navigator = shell.findChild<PolicyNavigator *>();
    CommandTree *tree = navigator->tree();
    QTreeWidgetItem *policy = nodeNamed(tree, QStringLiteral("BATCHLIMIT"));
    QTreeWidgetItem *everyone = tree->profileNode(QStringLiteral("*PUBLIC"));
    if (!shell.SystemList->ActSystem() || !policy || !everyone) {
        std::fprintf(stderr, "resources-demo: not signed on, or the demo's policy is missing\n");
        return 1;
    }
    navigator->dropTemplate(policy, everyone);
    tree->topicNode(NavigatorNode::Kind::Policies)->setExpanded(true);
    tree->commandNode(QStringLiteral("RUNQRY"))->setExpanded(true);
    tree->topicNode(NavigatorNode::Kind::Users)->setExpanded(true);
    tree->setCurrentItem(tree->profileNode(QStringLiteral("*PUBLIC")));
    navigator->CommandTreeClick();
    tree->profileNode(QStringLiteral("*PUBLIC"))->setExpanded(true);
    const QDir into(QString::fromLocal8Bit(argv[1]));
    if (!nodeNamed(tree, QStringLiteral("BATCHLIMIT -- Workday"))) {
        std::fprintf(stderr, "resources-demo: the policy was not assigned\n");
        return 1;
    }
    if (!Screenshot::save(shell, into.filePath(QStringLiteral("navigator-assigned.png"))))
        return 1;
    tree->setCurrentItem(nodeNamed(tree, QStringLiteral("BATCHLIMIT")));
    navigator->CommandTreeClick();
    navigator->pages()->setCurrentWidget(navigator->controlsPage());
    if (!Screenshot::save(shell, into.filePath(QStringLiteral("resources-controls.png"))))
        return 1;
    navigator->pages()->setCurrentWidget(navigator->summaryPage());
    if (!Screenshot::save(shell, into.filePath(QStringLiteral("resources-summary.png"))))
        return 1;
    // The policies by interface, from the Reports page.
    tree->setCurrentItem(nodeNamed(tree, QStringLiteral("Policy")));
    navigator->CommandTreeClick();
    const QList<QListWidgetItem *> reports =
        navigator->ReportListView->findItems(QStringLiteral("Policies by Interface"), Qt::MatchExactly);
    if (reports.isEmpty())
        return 1;
    emit navigator->ReportListView->itemDoubleClicked(reports.first());
    if (QMdiSubWindow *report = shell.MdiArea->activeSubWindow())
        report->showMaximized();
    return Screenshot::save(shell, into.filePath(QStringLiteral("policy-report.png"))) ? 0 : 1;
}
