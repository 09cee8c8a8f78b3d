/*
 * Loads a log file by calling YKJDELOG with the file name as its only parameter. It receives
 * 1000-character chunks, and a JdeLogLines local to each load turns them into whole lines for the
 * viewer.
 */
#include "monitor/viewers/TJdeDataForm.h"

#include "hostaccess/wire/TBsDescriptor.h"
#include "monitor/viewers/JdeLogLines.h"
#include "monitor/viewers/ServerTextCall.h"
#include "platform/Dialogs.h"
#include "platform/FamilyKey.h"

namespace {

// Record length of each DATA chunk the host returns.
constexpr int chunkLength = 1000;

} // namespace

TJdeDataForm::TJdeDataForm(TBsComm *connection, QWidget *parent)
    : ServerTextViewer(parent, connection, FamilyKey::sub(QStringLiteral("Views\\JDEDATA")),
                       {QStringLiteral("Jde log data"), QStringLiteral("Retrieving information from the iSeries"), 90})
{
    setWindowTitle(QStringLiteral("ardova/MONITOR - OneWorld IFS log"));
}

void TJdeDataForm::load(TBsComm *system)
{
    JdeLogLines lines;
    // DefineParm is handed the address of this local copy, which lives until the call has
    // returned.
    QString file = FileName;
    TBsDescriptor parameters;
    // The file name goes to the host as 19 characters.
    parameters.DefineParm(QStringLiteral("INPUTFILE"), &file, Wire::RemoteChar, 19, Wire::UsageIn);
    const bool ok = ServerTextCall::run(system, QStringLiteral("YKJDELOG"), &parameters, chunkLength, this,
                                        [this, &lines](const QString &chunk) {
                                            for (const QString &line : lines.add(chunk))
                                                addLine(line);
                                        });
    // Runs after the call returns, so an unterminated last line is still added, even when the call
    // failed.
    for (const QString &line : lines.finish())
        addLine(line);
    // The message names Folder so the user can check the configured path.
    if (!ok) {
        Dialogs::showMessage(QStringLiteral("Failed to retrieve log information. ") + u'\n'
                             + QStringLiteral("Possible reasons are: log file does not exist, IFS path ") + Folder
                             + QStringLiteral(" found in JDE.INI file on the iSeries is not correct or initial ")
                             + QStringLiteral("configuration failure occured."));
    }
}
