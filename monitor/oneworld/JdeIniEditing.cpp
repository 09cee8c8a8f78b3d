/*
 * Finds where the JDE.INI member lives and opens the editor on it. The location comes from
 * YKJDEINI. Without asking, it is returned only when the stored read succeeds. With asking, it is
 * confirmed in a dialog and stored back before it is returned. Editing checks two rights, gets the
 * location by asking, reads the member's lines, and opens the editor over them.
 */
#include "monitor/oneworld/JdeIniEditing.h"

#include "monitor/common/JdeIniReader.h"
#include "monitor/oneworld/OneWorldCalls.h"
#include "monitor/oneworld/TJDEIniTable.h"
#include "monitor/oneworld/TJdeIniEdit.h"
#include "platform/Dialogs.h"

#include <QApplication>

std::optional<MonitorState::JdeIniLocation> JdeIniEditing::GetJdeIniLocation(QWidget *owner, TBsComm *connection,
                                                                             bool askUser)
{
    OneWorldCalls::Location location;
    // The location is read even when asking. The fields are then given to the dialog by address,
    // and whatever they hold once it is accepted is stored and returned.
    const bool stored = OneWorldCalls::readLocation(connection, &location);
    if (!askUser)
        return stored ? std::optional<MonitorState::JdeIniLocation>({location.library, location.file}) : std::nullopt;
    TJDEIniTable dialog(owner, connection, &location.library, &location.file);
    // A cancelled dialog or a failed store both give nothing, so the editor is not opened on a
    // location that was not saved.
    if (Dialogs::execModal(&dialog) != QDialog::Accepted || !OneWorldCalls::storeLocation(connection, location))
        return std::nullopt;
    return MonitorState::JdeIniLocation{location.library, location.file};
}

void JdeIniEditing::EditJdeIniFile(const ToolContext &context, MonitorState &state, QWidget *owner)
{
    const QString refusal = QStringLiteral("You are not authorized to edit JDE.INI file.  Contact your administrator "
                                           "for authorization.");
    // The monitor's own privilege first, as every tool of the monitor asks it.
    if (!context.allowed(QStringLiteral("UAE"), refusal) || !context.allowed(QStringLiteral("EDITJDEINI"), refusal))
        return;
    const auto location = GetJdeIniLocation(owner, context.connection, true);
    if (!location)
        return;
    // The flag is set as soon as a location is confirmed, before the read, so it stays set even
    // when the read below finds no lines.
    state.JdeIniEdited = true;
    const QStringList lines = JdeIniReader::read(context.connection, state, *location);
    // An empty result stops here, because the editor would otherwise open over no lines.
    if (lines.isEmpty()) {
        Dialogs::showMessage(QStringLiteral(
            "Failed to retrieve member information.  Possible reasons are: selected source physical file does not "
            "exist, selected file has no JDE member, selected JDE member has no data.  Resolution: select the source "
            "physical file that contains JDE member with data in it."));
        return;
    }
    TJdeIniEdit editor(owner, context.connection, location->library, location->file, context.dataLibrary);
    editor.setLines(lines);
    Dialogs::execModal(&editor);
}
