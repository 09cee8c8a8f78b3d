/*
 * Brings up an in-process host signed on as a fixed user and the database program's main window
 * over it, with hooks that record every message box and answer it from `answer`, let sign-on
 * dialogs through to ShellHost and record and hand every other modal dialog to `dialogs`, and send
 * the index hand-off to `indexDialog` when one is set. start must succeed before anything else is
 * called, since host(), main() and connection() dereference the members it creates; reset restores
 * the default answers and empties the records between tests.
 */
#include "tests/explain/ui/ExplainWindowFixture.h"

#include "clientshell/database/TMainForm.h"
#include "explain/ui/TSqlExplainForm.h"
#include "hostaccess/TBsSysList.h"
#include "hostsim/HostSimulator.h"
#include "programs/database/DatabaseProgram.h"
#include "tests/fixtures/ShellHost.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>

namespace {

const QString systemName = QStringLiteral("EXPLAINSYS");
const QString user = QStringLiteral("DBAUSER");
const QString password = QStringLiteral("Dba-pass1");

} // namespace

ExplainWindowFixture::ExplainWindowFixture() = default;

ExplainWindowFixture::~ExplainWindowFixture() = default;

bool ExplainWindowFixture::start()
{
    // Without this, closing the last window during a test would end the application.
    qApp->setQuitOnLastWindowClosed(false);
    m_host = std::make_unique<ShellHost>(systemName, user, password);
    // The hooks are not installed and no main window is made when the host reports an error.
    if (!m_host->error().isEmpty())
        return false;
    // Box texts accumulate in order until reset, so a test can compare the whole list.
    Dialogs::setResponder([this](const Dialogs::Box &box) {
        boxes << box.text;
        return answer;
    });
    Dialogs::setModalHook([this](QDialog *dialog) -> int {
        // Sign-on dialogs answered by ShellHost are returned at once and never reach shownDialogs.
        if (const auto answer = ShellHost::signOn(dialog, user, password))
            return *answer;
        shownDialogs << QString::fromLatin1(dialog->metaObject()->className());
        // With no `dialogs` handler set, every other dialog is rejected.
        return dialogs ? dialogs(dialog) : int(QDialog::Rejected);
    });
    ViewRegistry views = DatabaseProgram::views();
    // The program's own hand-off is captured by value before being replaced, so the lambda can
    // still fall back to it.
    const ViewRegistry::IndexHandOff program = views.indexHandOff();
    views.setIndexHandOff([this, program](const ToolContext &context, QWidget *owner, const QList<IdxListRow> &rows,
                                          const QString &category) {
        if (indexDialog)
            indexDialog(owner, rows, category);
        else
            program(context, owner, rows, category);
    });
    m_main = std::make_unique<TMainForm>(std::move(views));
    m_main->MainTimerTimer();
    // Without an active system there is no connection for explain windows.
    if (!m_main->SystemList->ActSystem())
        return false;
    m_main->resize(1200, 900);
    m_main->show();
    return true;
}

TBsComm *ExplainWindowFixture::connection() const
{
    return m_main->SystemList->ActSystem();
}

void ExplainWindowFixture::reset()
{
    boxes.clear();
    shownDialogs.clear();
    answer = Dialogs::Ok;
    // An empty handler makes the modal hook reject and the index hand-off use the program's own
    // dialog again.
    dialogs = {};
    indexDialog = {};
    host().clearLog();
}

void ExplainWindowFixture::closeWindows()
{
    m_main->MdiArea->closeAllSubWindows();
    // Flushes objects queued with deleteLater so the closed windows are gone before the next test
    // opens its own.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TSqlExplainForm *ExplainWindowFixture::openWindow(const QString &view)
{
    // Yields null when no subwindow is active or its widget is not an explain form.
    m_main->ActivateView(view);
    QMdiSubWindow *child = m_main->MdiArea->activeSubWindow();
    if (child)
        child->showMaximized();
    return child ? qobject_cast<TSqlExplainForm *>(child->widget()) : nullptr;
}
