#include "tests/explain/ui/ExplainWindowFixture.h"

#include "clientshell/systems/HostSystems.h"
#include "clientshell/systems/TConnectForm.h"
#include "clientshell/database/TMainForm.h"
#include "explain/ui/TSqlExplainForm.h"
#include "hostaccess/forms/TLogin.h"
#include "hostaccess/TBsSysList.h"
#include "hostsim/HostSimulator.h"
#include "platform/FamilyKey.h"
#include "platform/Registry.h"
#include "programs/database/DatabaseProgram.h"

#include <QApplication>
#include <QLineEdit>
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
    qputenv("PILVARO_REGISTRY", QFile::encodeName(m_registryDir.filePath("registry.db")));
    qApp->setQuitOnLastWindowClosed(false);
    if (!HostSimulator::initHost(m_hostDir.path(), nullptr))
        return false;
    m_host = std::make_unique<HostSimulator>(m_hostDir.path());
    if (!m_host->addUser(user, password) || !m_host->start())
        return false;
    Registry family;
    if (!family.openKey(FamilyKey::path(), true))
        return false;
    family.writeString(QStringLiteral("InstallDir"), m_hostDir.path());
    Registry system;
    if (!system.openKey(HostSystems::key(systemName), true))
        return false;
    system.writeInteger(QStringLiteral("CommType"), 1);
    system.writeString(QStringLiteral("IpAddress"), QStringLiteral("127.0.0.1"));
    system.writeString(QStringLiteral("Port"), QString::number(m_host->port()));
    Dialogs::setResponder([this](const Dialogs::Box &box) {
        boxes << box.text;
        return answer;
    });
    Dialogs::setModalHook([this](QDialog *dialog) -> int {
        if (auto *chooser = qobject_cast<TConnectForm *>(dialog)) {
            chooser->SpeedButton1Click();
            return chooser->result();
        }
        if (auto *login = qobject_cast<TLogin *>(dialog)) {
            login->SysUser->setText(user);
            login->SysPwd->setText(password);
            login->Button1Click();
            return login->result();
        }
        shownDialogs << QString::fromLatin1(dialog->metaObject()->className());
        return dialogs ? dialogs(dialog) : int(QDialog::Rejected);
    });
    ViewRegistry views = DatabaseProgram::views();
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
    dialogs = {};
    indexDialog = {};
    m_host->clearLog();
}

void ExplainWindowFixture::closeWindows()
{
    m_main->MdiArea->closeAllSubWindows();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TSqlExplainForm *ExplainWindowFixture::openWindow(const QString &view)
{
    m_main->ActivateView(view);
    QMdiSubWindow *child = m_main->MdiArea->activeSubWindow();
    if (child)
        child->showMaximized();
    return child ? qobject_cast<TSqlExplainForm *>(child->widget()) : nullptr;
}
