/*
 * Starts a host simulator with one user in a temporary directory, listening on loopback, and
 * writes registry keys that point a system at it; BoxRecorder captures message boxes and modal
 * dialogs for its lifetime. The constructor stops at the first failure and leaves its reason in
 * m_error.
 */
#include "tests/hostaccess/HostFixture.h"

#include "hostaccess/ServerErrorBox.h"
#include "hostaccess/TBsComm.h"
#include "platform/Registry.h"

#include <QDialog>
#include <QLabel>

HostFixture::HostFixture()
{
    // As the programs' main windows do.
    ServerErrorBox::install();
    const QString dir = m_dir.filePath(QStringLiteral("host"));
    // On failure m_host stays null, so callers must check error() before calling host() or
    // configureSystem.
    if (!HostSimulator::initHost(dir, &m_error))
        return;
    HostSettings settings;
    settings.keepLogsAfterSession = true; // tests read them after a connection has gone
    m_host = std::make_unique<HostSimulator>(dir, settings);
    // Port 0 lets the system pick a free port; configureSystem later writes m_host->port() into
    // the key.
    if (m_host->addUser(user(), password(), &m_error))
        m_host->start(QHostAddress::LocalHost, 0, &m_error);
}

HostFixture::~HostFixture() = default;

void HostFixture::configureSystem(const QString &system, bool compress)
{
    Registry key;
    key.openKey(TBsComm::systemKey(system), true);
    key.writeInteger(QStringLiteral("CommType"), TBsComm::Tcp);
    key.writeBool(QStringLiteral("Compress"), compress);
    key.writeString(QStringLiteral("IpAddress"), QStringLiteral("127.0.0.1"));
    key.writeString(QStringLiteral("Port"), QString::number(m_host->port()));
}

void HostFixture::removeSystem(const QString &system)
{
    Registry().deleteKey(TBsComm::systemKey(system));
}

BoxRecorder::BoxRecorder(Dialogs::Button answer)
{
    Dialogs::setResponder([this, answer](const Dialogs::Box &box) {
        record(box.text);
        return answer;
    });
    Dialogs::setModalHook([this](QDialog *dialog) {
        const auto *label = dialog->findChild<QLabel *>(QStringLiteral("FirstLevelText"));
        // Dialogs without a FirstLevelText label are recorded by their class name instead.
        record(label ? label->text() : QString::fromLatin1(dialog->metaObject()->className()));
        return int(QDialog::Rejected);
    });
}

BoxRecorder::~BoxRecorder()
{
    Dialogs::setResponder({});
    Dialogs::setModalHook({});
}

void BoxRecorder::record(const QString &text)
{
    texts.append(text);
    if (onShow)
        onShow();
}
