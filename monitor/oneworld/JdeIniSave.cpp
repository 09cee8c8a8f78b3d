/*
 * Builds the CL commands and SQL statements for writing the JDE.INI member back, and runs them in
 * a fixed order. A dated backup comes first. Every line is checked next, then the member is
 * cleared, then all inserts run as one unit of work, and a restore from the backup follows any
 * failure after the backup. Because the lines are checked before the clear, a bad line leaves the
 * member untouched. The date is fixed at construction, so backup and restore name the same member
 * even if midnight passes between them.
 */
#include "monitor/oneworld/JdeIniSave.h"

#include "hostaccess/HostQuery.h"
#include "hostaccess/SqlText.h"
#include "hostaccess/UnitOfWork.h"
#include "platform/Dialogs.h"

#include <algorithm>

JdeIniSave::JdeIniSave(QString library, QString file, QString dataLibrary, QDate today)
    : m_library(std::move(library)), m_file(std::move(file)), m_dataLibrary(std::move(dataLibrary)), m_today(today)
{
}

QString JdeIniSave::backupMember() const
{
    // The name uses two digits each for month, day and year, so there is one backup member per
    // day.
    return QStringLiteral("JDE") + m_today.toString(QStringLiteral("MMddyy"));
}

QString JdeIniSave::backupCommand() const
{
    // CRTFILE(*YES) creates JDEINISRCF when it is missing. MBROPT(*REPLACE) makes a second save on
    // the same day overwrite that day's earlier backup.
    return QStringLiteral("CPYF FROMFILE(") + m_library + u'/' + m_file + QStringLiteral(") TOFILE(") + m_dataLibrary
           + QStringLiteral("/JDEINISRCF) FROMMBR(JDE) TOMBR(") + backupMember()
           + QStringLiteral(") MBROPT(*REPLACE) CRTFILE(*YES) FROMRCD(1)");
}

QString JdeIniSave::insertStatement(int number, const QString &line) const
{
    // The second value is the date as an unquoted yyMMdd number; only the line text goes through
    // SqlText::quoted.
    return QStringLiteral("INSERT INTO QTEMP/INIFILE VALUES(") + QString::number(number) + QStringLiteral(", ")
           + m_today.toString(QStringLiteral("yyMMdd")) + QStringLiteral(", ") + SqlText::quoted(line)
           + QStringLiteral(") WITH NC");
}

QString JdeIniSave::lineProblem(int number, const QString &line)
{
    if (line.size() > LineLimit)
        return QStringLiteral("You have exceeded the line limit length for the JDE.INI file (")
               + QString::number(LineLimit) + QStringLiteral(" characters).")
               + QStringLiteral("  Line %1 has %2 characters.").arg(number).arg(line.size());
    // The member holds one byte a character, as the host's text travels: a character
    // beyond that would come back as another one.
    const auto beyond = std::find_if(line.cbegin(), line.cend(), [](QChar c) { return c.unicode() > 0xff; });
    if (beyond != line.cend())
        return QStringLiteral("Line %1 holds the character \"%2\", which the JDE.INI member cannot hold.  Nothing "
                              "was saved.")
            .arg(number)
            .arg(*beyond);
    return QString();
}

bool JdeIniSave::run(TBsComm *connection, const QStringList &lines) const
{
    // If the backup fails, nothing else is run, so the member is left exactly as it was.
    const HostQuery::Outcome backup = HostQuery::commandQuietly(connection, {backupCommand()});
    if (!backup.ok) {
        Dialogs::messageDlg(QStringLiteral("JDE.INI was not saved: its backup into %1/JDEINISRCF member %2 failed, so "
                                           "the member was left as it was.\n\n%3")
                                .arg(m_dataLibrary, backupMember(), backup.message),
                            Dialogs::Icon::Error, Dialogs::Ok);
        return false;
    }
    QStringList statements;
    // All lines are validated and turned into statements before the clear; the first bad line
    // stops the save, and only the backup has been made by then.
    for (int i = 0; i < lines.size(); ++i) {
        if (const QString problem = lineProblem(i + 1, lines.at(i)); !problem.isEmpty()) {
            Dialogs::showMessage(problem);
            return false;
        }
        statements << insertStatement(i + 1, lines.at(i));
    }
    const HostQuery::Outcome cleared = HostQuery::commandQuietly(
        connection, {QStringLiteral("CLRPFM FILE(") + m_library + u'/' + m_file + QStringLiteral(") MBR(JDE)")});
    // A failed clear still goes through restore, since it may have left the member partly cleared.
    if (!cleared.ok)
        return restore(connection, cleared.message);
    const UnitOfWork::Outcome written = UnitOfWork::run(connection, statements);
    if (written.committed)
        return true;
    // failedAt counts from 0, so 1 is added to match line numbers; a negative value means the
    // failure is not tied to one statement, and no line is named.
    const QString line = written.failedAt >= 0 ? QStringLiteral("Line %1 could not be written: ").arg(written.failedAt + 1)
                                               : QString();
    return restore(connection, line + written.message);
}

// The member's old lines come back from the day's backup.
bool JdeIniSave::restore(TBsComm *connection, const QString &why) const
{
    // The backup member is copied over JDE with *REPLACE. Whether this works or not, the user is
    // told and false is returned, so every failure path of run ends false.
    const HostQuery::Outcome restored = HostQuery::commandQuietly(
        connection,
        {QStringLiteral("CPYF FROMFILE(") + m_dataLibrary + QStringLiteral("/JDEINISRCF) TOFILE(") + m_library + u'/'
         + m_file + QStringLiteral(") FROMMBR(") + backupMember() + QStringLiteral(") TOMBR(JDE) MBROPT(*REPLACE)")});
    const QString state = restored.ok
                              ? QStringLiteral("The member's previous lines were restored from the backup.")
                              : QStringLiteral("The previous lines could not be restored (%1); they are kept in "
                                               "%2/JDEINISRCF member %3.")
                                    .arg(restored.message, m_dataLibrary, backupMember());
    Dialogs::messageDlg(QStringLiteral("JDE.INI was not saved. %1\n\n%2").arg(why, state), Dialogs::Icon::Error,
                        Dialogs::Ok);
    return false;
}
