/*
 * Keeps each update type's reloader and tracks which books have not been read whole. reload opens
 * one data-library connection and runs every matching reloader on it. Only a reload of every
 * profile changes whether a book counts as unread. The guards read unread under the mutex while
 * reloads may run.
 */
#include "hostsim/policies/PolicyBooks.h"

#include "hostsim/sql/SqlMessages.h"
#include "hostsim/sql/SqliteConnection.h"
#include "hostsim/storage/HostNames.h"
#include "hostsim/storage/HostStorage.h"

namespace {

const QString all = QStringLiteral("*ALL");

} // namespace

void PolicyBooks::add(const QString &updateType, Reloader reloader)
{
    m_reloaders.append({updateType, std::move(reloader)});
    // Every book starts unread, so guards refuse the requests of anyone but a security officer
    // until the book's first whole read.
    m_unread.insert(updateType, QStringLiteral("not read since the host started"));
}

bool PolicyBooks::reload(const HostStorage &storage, const QString &updateType, const QString &profile,
                         QStringList *failures)
{
    SqliteConnection connection;
    SqlError opened;
    // A failed open does not return early: each matching book gets its own failure line carrying
    // the open error.
    const bool open = storage.openLibrary(&connection, HostNames::dataLibrary, &opened);
    for (const auto &[type, reload] : std::as_const(m_reloaders)) {
        if (updateType != type && updateType != all)
            continue;
        // With the connection open, error starts empty for the reloader to fill.
        QString error = open ? QString() : SqlMessages::fromSqlite(opened).text;
        const bool read = open && reload(connection, profile, &error);
        if (!read)
            *failures << QStringLiteral("Policies of %1 for %2 not updated: %3").arg(profile, type, error);
        // Reloading one profile neither clears nor sets a book's unread state.
        if (profile != all)
            continue;
        const std::lock_guard lock(m_mutex);
        if (read)
            m_unread.remove(type);
        else
            m_unread.insert(type, error);
    }
    // failures is appended to and never cleared, so lines the caller already put in it also make
    // this false.
    return failures->isEmpty();
}

QStringList PolicyBooks::unread() const
{
    const std::lock_guard lock(m_mutex);
    QStringList books;
    for (auto it = m_unread.cbegin(); it != m_unread.cend(); ++it)
        books << QStringLiteral("%1 (%2)").arg(it.key(), it.value());
    books.sort();
    return books;
}
