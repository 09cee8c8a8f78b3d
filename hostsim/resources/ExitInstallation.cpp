/*
 * Reads and writes the QSYS table HSRVEXIT, which holds one exit program per guarded command, and
 * caches the set of installed commands for `isInstalled`. `exits` reads the rows on a one-off
 * connection and orders them as `commands()` lists them. `setInstalled` writes one row and patches
 * the cache. `isInstalled` rereads the table whenever the library's data version differs from the
 * one last read. The mutex covers the cache and the watch in `setInstalled` and `isInstalled`;
 * `exits` takes no lock.
 */
#include "hostsim/resources/ExitInstallation.h"

#include "hostsim/sql/SqliteConnection.h"
#include "hostsim/storage/HostNames.h"
#include "hostsim/storage/HostStorage.h"

#include <algorithm>

namespace {

const QString exitProgram = QStringLiteral("YKRVEXIT");
const QString exitLibrary = HostNames::programLibrary;

} // namespace

const QStringList &ExitInstallation::commands()
{
    static const QStringList all = {QStringLiteral("RUNQRY"), QStringLiteral("OPNQRYF"), QStringLiteral("ODBC"),
                                    QStringLiteral("STRSQL"), QStringLiteral("RUNSQLSTM")};
    return all;
}

ExitInstallation::ExitInstallation(const HostStorage &storage) : m_storage(storage) {}

bool ExitInstallation::exits(QList<Exit> *exits, QString *error) const
{
    ResultTable rows;
    SqlError failure;
    if (!SqliteConnection::runOnce(m_storage.libraryPath(HostNames::systemLibrary),
                                   QStringLiteral("SELECT COMMAND, PROGRAM, LIBRARY FROM HSRVEXIT"), {}, &rows, &failure)) {
        *error = failure.text;
        return false;
    }
    exits->clear();
    for (const QVariantList &row : std::as_const(rows.rows))
        exits->append({row.value(0).toString().trimmed(), row.value(1).toString().trimmed(), row.value(2).toString().trimmed()});
    // stable_sort keeps table order among equal keys; a command missing from `commands()` has
    // index -1 and sorts first.
    std::stable_sort(exits->begin(), exits->end(), [](const Exit &a, const Exit &b) {
        return commands().indexOf(a.command) < commands().indexOf(b.command);
    });
    return true;
}

bool ExitInstallation::setInstalled(const QString &command, bool installed, QString *error)
{
    const std::lock_guard lock(m_mutex);
    ResultTable ignored;
    SqlError failure;
    // Uninstalling writes *NONE and a blank library instead of deleting the row, so `exits` still
    // lists the command.
    if (!SqliteConnection::runOnce(m_storage.libraryPath(HostNames::systemLibrary),
                                   QStringLiteral("INSERT OR REPLACE INTO HSRVEXIT (COMMAND, PROGRAM, LIBRARY) VALUES (?, ?, ?)"),
                                   {command, installed ? exitProgram : QStringLiteral("*NONE"),
                                    installed ? exitLibrary : QStringLiteral(" ")},
                                   &ignored, &failure)) {
        *error = failure.text;
        return false;
    }
    // The cache is patched only once it exists; until then `isInstalled` builds it from the table.
    if (m_installed) {
        if (installed)
            m_installed->insert(command);
        else
            m_installed->remove(command);
    }
    return true;
}

bool ExitInstallation::isInstalled(const QString &command)
{
    const std::lock_guard lock(m_mutex);
    const qint64 version = libraryVersion();
    // The table is reread when nothing is cached, when the version cannot be asked (-1, which
    // forces a read on every call), or when the library changed since `m_readAt`.
    if (!m_installed || version < 0 || version != m_readAt) {
        QList<Exit> exits;
        QString ignored;
        // What could not be read is read again next time; what was read last holds meanwhile.
        if (!this->exits(&exits, &ignored))
            return m_installed && m_installed->contains(command);
        m_readAt = version;
        m_installed.emplace();
        for (const Exit &exit : std::as_const(exits)) {
            // Rows whose program is *NONE count as not installed.
            if (exit.program != QLatin1String("*NONE"))
                m_installed->insert(exit.command);
        }
    }
    return m_installed->contains(command);
}

qint64 ExitInstallation::libraryVersion()
{
    // The watch is opened on first use; if it fails to open, -1 is returned and opening is tried
    // again on the next call.
    if (!m_watch.isOpen() && !m_watch.open(m_storage.libraryPath(HostNames::systemLibrary)))
        return -1;
    return m_watch.version();
}
