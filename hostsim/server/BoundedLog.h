#pragma once

#include <QList>
#include <QString>

#include <deque>

// The latest entries of an observation log, each tagged with the job that made it:
// the oldest go first beyond a number of entries or of bytes. Not thread-safe.
template<typename T>
class BoundedLog
{
public:
    BoundedLog(int maxEntries, qint64 maxBytes)
        : m_maxEntries(maxEntries)
        , m_maxBytes(maxBytes)
    {
    }

    void add(const QString &job, T value, qint64 bytes)
    {
        m_entries.push_back({job, std::move(value), bytes});
        m_bytes += bytes;
        while (!m_entries.empty() && (int(m_entries.size()) > m_maxEntries || m_bytes > m_maxBytes)) {
            m_bytes -= m_entries.front().bytes;
            m_entries.pop_front();
        }
    }

    QList<T> values() const
    {
        QList<T> result;
        result.reserve(qsizetype(m_entries.size()));
        for (const Entry &entry : m_entries)
            result << entry.value;
        return result;
    }

    void removeJob(const QString &job)
    {
        std::erase_if(m_entries, [&](const Entry &entry) {
            if (entry.job != job)
                return false;
            m_bytes -= entry.bytes;
            return true;
        });
    }

    void clear()
    {
        m_entries.clear();
        m_bytes = 0;
    }

    qint64 bytes() const { return m_bytes; }

private:
    struct Entry
    {
        QString job;
        T value;
        qint64 bytes;
    };

    std::deque<Entry> m_entries;
    int m_maxEntries;
    qint64 m_maxBytes;
    qint64 m_bytes = 0;
};
