/*
 * Builds the shared test environment: startHost creates the in-process host, registers the layouts
 * folder as DLOPATH and fills the tool context, whose privilege check reads m_granted. beginTest
 * and endTest bracket each test. Between them, every box is answered Ok and its text recorded, and
 * every modal window goes to m_driveDialog, which by default records the window and cancels it.
 */
#include "tests/monitor/locks/DetectorFixture.h"

#include "platform/Dialogs.h"
#include "platform/FamilyKey.h"
#include "platform/Registry.h"

#include <QDialog>

QString DetectorFixture::startHost()
{
    m_host = std::make_unique<ActiveHost>();
    // A nonempty error from the host is returned as the failure before the registry or context is
    // touched.
    if (!m_host->error().isEmpty())
        return m_host->error();
    Registry family;
    if (!family.openKey(FamilyKey::path(), true)
        || !family.writeString(QStringLiteral("DLOPATH"), QStringLiteral(LAYOUTDIR "/")))
        return QStringLiteral("the layouts folder cannot be registered");
    m_context.system = ActiveHost::systemName();
    m_context.connection = m_host->connection();
    m_context.programLibrary = HostSimulator::programLibrary();
    // The lambda reads m_granted at each check, so a test that clears or extends it changes the
    // answers from then on.
    m_context.checkPriv = [this](const QString &code) { return m_granted.contains(code); };
    return {};
}

void DetectorFixture::beginTest()
{
    m_boxes.clear();
    m_otherWindows.clear();
    m_granted = {QStringLiteral("EDITUAACT")};
    m_driveDialog = [this](QDialog *dialog) { return other(dialog); };
    Dialogs::setResponder([this](const Dialogs::Box &box) {
        m_boxes << box.text;
        return Dialogs::Ok;
    });
    // The hook calls m_driveDialog at each window rather than keeping a copy, so a test may
    // reassign it after beginTest without reinstalling the hook.
    Dialogs::setModalHook([this](QDialog *dialog) { return m_driveDialog(dialog); });
}

void DetectorFixture::endTest()
{
    // Empty functions take out both hooks, which capture this.
    Dialogs::setResponder({});
    Dialogs::setModalHook({});
}

int DetectorFixture::other(QDialog *dialog)
{
    m_otherWindows << QString::fromLatin1(dialog->metaObject()->className());
    return QDialog::Rejected;
}
