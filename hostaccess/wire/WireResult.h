#pragma once

#include <QString>

#include <optional>
#include <utility>

// A value or the text of what went wrong, as the low layers of the host protocol
// return it; the caller decides whether the text becomes a box, an event or a log line.
template <typename T>
class WireResult
{
public:
    WireResult(T value) : m_value(std::move(value)) {}
    static WireResult failure(QString text) { return WireResult(std::move(text), 0); }

    bool isOk() const { return m_value.has_value(); }
    explicit operator bool() const { return isOk(); }
    const QString &error() const { return m_error; }

    // Only valid when isOk().
    const T &value() const & { return *m_value; }
    T &value() & { return *m_value; }
    T &&value() && { return std::move(*m_value); }
    const T *operator->() const { return &*m_value; }
    T *operator->() { return &*m_value; }

private:
    WireResult(QString text, int) : m_error(std::move(text)) {}

    std::optional<T> m_value;
    QString m_error;
};

// Success or the text of what went wrong, for operations that yield nothing else.
class WireStatus
{
public:
    WireStatus() = default;
    static WireStatus failure(QString text) { WireStatus status; status.m_error = std::move(text); status.m_failed = true; return status; }

    bool isOk() const { return !m_failed; }
    explicit operator bool() const { return isOk(); }
    const QString &error() const { return m_error; }

private:
    QString m_error;
    bool m_failed = false;
};
