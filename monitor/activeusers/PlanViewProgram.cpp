/*
 * Finds the external plan-view program through the registry and launches it on a script file.
 * start() calls command(), then writes a fixed instruction header and the given statements into a
 * file under the install folder. It then starts the program detached, with that file as its only
 * argument. The family key is read again on each call, and nothing is kept between calls.
 */
#include "monitor/activeusers/PlanViewProgram.h"

#include "platform/FamilyKey.h"
#include "platform/Registry.h"

#include <QFile>
#include <QProcess>

QString PlanViewProgram::command()
{
    // A key that cannot be opened gives an empty command, which start() takes to mean that no
    // program is configured.
    Registry family;
    if (!family.openKeyReadOnly(FamilyKey::path()))
        return {};
    return family.readString(QStringLiteral("PlanViewCommand")).trimmed();
}

QString PlanViewProgram::start(const QStringList &statements)
{
    const QString program = command();
    if (program.isEmpty())
        return {};
    Registry family;
    // Without the key the folder is empty, so the script path starts at the root: "/" followed by
    // the file name.
    const QString folder = family.openKeyReadOnly(FamilyKey::path()) ? family.readString(QStringLiteral("InstallDir"))
                                                                     : QString();
    const QString path = folder + QStringLiteral("/IBMVisualExplain.sql");
    QFile script(path);
    // Truncate drops the statements of any earlier call, so the program sees only the current
    // ones.
    if (!script.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return QStringLiteral("Cannot write ") + path + QStringLiteral(": ") + script.errorString();
    QString text = QStringLiteral(
        "/* \nEnable IBM Visual Explain feature by clicking on \"Connection\" --> \"Connect to Server...\" \nStart "
        "using IBM Visual Explain by simply highlighting the target SQL statement and doing one of the following: \n1) "
        "click on \"VisualExplain\" --> \"Explain\" menu option \n2) click a button with a \"Visual Explain Only\" "
        "screentip \n3) type Ctrl+E \n*/\n\n\r\n");
    // The statements are joined with ';' on one line; an empty list leaves only the header.
    if (!statements.isEmpty())
        text += statements.join(u';') + QStringLiteral("\r\n");
    script.write(text.toLatin1());
    script.close();
    // The file is closed before the launch so the program reads the whole text; a failed launch
    // comes back as a message for the user, not as a flag.
    if (!QProcess::startDetached(program, {path}))
        return QStringLiteral("The plan view program ") + program + QStringLiteral(" could not be started.");
    return {};
}
