/*
 * Installs and uninstalls the push daemon as a systemd unit through ServiceControl. install may
 * run the interactive configuration first. It then creates the debug setting, makes sure the
 * password file exists, writes the unit, and has the manager reload and enable it, putting the
 * previous unit back if reload or enable fails. uninstall disables the unit, removes its file,
 * reloads and removes the debug setting, and stops at the first failure. Every failure goes
 * through fail, which shows one box and returns false.
 */
#include "pushservice/config/ServiceInstaller.h"

#include "hostaccess/forms/TLogin.h"
#include "platform/Application.h"
#include "platform/Dialogs.h"
#include "platform/PrivateFiles.h"
#include "platform/servicecontrol/ServiceControl.h"
#include "pushservice/DebugSetting.h"
#include "pushservice/ServiceIdentity.h"
#include "pushservice/ServicePaths.h"
#include "pushservice/ServiceTexts.h"
#include "pushservice/UnitFile.h"
#include "pushservice/config/FileBeforeChange.h"
#include "pushservice/config/ServiceConfiguration.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

ServiceInstaller::ServiceInstaller(ServiceControl &control)
    : m_control(control)
{
}

bool ServiceInstaller::install(const QString &executable, bool interactive, bool silent)
{
    // Under this title the sign-on forces Save password.
    Application::setTitle(TLogin::serviceInstallationTitle());
    bool complete = false;
    if (interactive) {
        ServiceConfiguration configuration;
        complete = configuration.run();
    }
    // An incomplete configuration does not stop the installation. The unit is still written, so
    // the service can be configured later.
    if (!complete)
        Dialogs::showMessage(ServiceTexts::incompleteInstallation());
    // This runs before any unit step, so even an installation that then fails leaves the debug
    // setting in place.
    DebugSetting::create();

    QString error;
    // Installed again, the unit that was there stays when the new one cannot be enabled.
    const FileBeforeChange installed(UnitFile::path());
    // When the unit write itself fails, no snapshot is needed, because QSaveFile leaves the old
    // file as it was unless commit succeeds.
    if (!ensurePasswordFile(&error) || !writeUnit(UnitFile::path(), UnitFile::text(executable).toUtf8(), &error))
        return fail(QStringLiteral("installed"), error);
    if (!m_control.reload(&error) || !m_control.enableUnitFiles({ServiceIdentity::unitName()}, &error)) {
        installed.putBack([](const QString &path, const QByteArray &unit) { writeUnit(path, unit, nullptr); });
        QString ignored;
        // The manager is reloaded again so it sees the unit that was put back or removed. This
        // reload's error is ignored; the first error is the one reported.
        m_control.reload(&ignored);
        return fail(QStringLiteral("installed"), error);
    }
    if (!silent)
        Dialogs::showMessage(ServiceIdentity::displayName() + QStringLiteral(" was installed."));
    return true;
}

bool ServiceInstaller::uninstall(bool silent)
{
    QString error;
    // Disabling comes first, so if it fails the unit file stays and the service remains installed.
    if (!m_control.disableUnitFiles({ServiceIdentity::unitName()}, &error))
        return fail(QStringLiteral("uninstalled"), error);
    // A unit file that is already gone is not an error.
    if (QFileInfo::exists(UnitFile::path()) && !QFile::remove(UnitFile::path()))
        return fail(QStringLiteral("uninstalled"),
                    QStringLiteral("The unit file %1 cannot be removed.").arg(UnitFile::path()));
    if (!m_control.reload(&error))
        return fail(QStringLiteral("uninstalled"), error);
    DebugSetting::remove();
    if (!silent)
        Dialogs::showMessage(ServiceIdentity::displayName() + QStringLiteral(" was uninstalled."));
    return true;
}

// systemd reads the unit as root; everyone may read what it holds.
bool ServiceInstaller::writeUnit(const QString &path, const QByteArray &unit, QString *error)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile file(path);
    // QSaveFile writes to a temporary file and renames it on commit, so a half-written unit never
    // appears at the path.
    if (file.open(QIODevice::WriteOnly) && file.write(unit) >= 0 && file.commit()) {
        // Permissions are set on the committed file. A failure to set them is not reported.
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup
                                        | QFile::ReadOther);
        return true;
    }
    if (error)
        *error = QStringLiteral("The unit file %1 cannot be written: %2.").arg(path, file.errorString());
    return false;
}

// systemd refuses to start a unit whose credential file is missing: until the
// configuration gives a password the service starts with none and says so.
bool ServiceInstaller::ensurePasswordFile(QString *error)
{
    const QString path = ServicePaths::passwordFile();
    if (QFileInfo::exists(path))
        return true;
    // An empty file is enough for the unit to start. Any creation result other than Failed is
    // accepted.
    return PrivateFiles::makeFolderFor(path, error)
        && PrivateFiles::createFile(path, QByteArray(), error) != PrivateFiles::Creation::Failed;
}

bool ServiceInstaller::fail(const QString &what, const QString &error)
{
    Dialogs::showMessage(ServiceIdentity::displayName() + QStringLiteral(" could not be ") + what
                         + QStringLiteral(": ") + error);
    return false;
}
