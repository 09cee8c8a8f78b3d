#pragma once

#include "explain/memory/TextHash.h"

#include <QLatin1String>
#include <QString>
#include <QStringView>

#include <cstddef>
#include <cstdint>
#include <type_traits>

// A text a plan step keeps: one word. Made while a build runs, it lies in the build's
// arena and lives as long as the build's steps, so copying or dropping it costs nothing
// and the steps stay small. Made outside a build, it holds a counted copy of its own.
// Reading it gives a view; a string made of it is a copy, free to outlive the plan.
class PlanText
{
public:
    // A text written in the program: it lies in the program's own data, laid out as a
    // text of a build, so that a step takes it without a copy (see operator""_pt).
    template<std::size_t N>
    struct Literal
    {
        consteval Literal(const char16_t (&text)[N])
            : size(qint32(N - 1))
        {
            for (std::size_t i = 0; i < N; ++i)
                chars[i] = text[i];
        }
        qint32 size;
        char16_t chars[N];
    };
    template<std::size_t N>
    static PlanText fromLiteral(const Literal<N> &literal) noexcept
    {
        static_assert(offsetof(Literal<N>, chars) == offsetof(Record, chars));
        PlanText text;
        text.m_bits = N > 1 ? reinterpret_cast<std::uintptr_t>(&literal) : 0;
        return text;
    }

    PlanText() = default;
    PlanText(const QString &text) : PlanText(QStringView(text)) {}
    explicit PlanText(QStringView text);
    PlanText(const char *text) : PlanText(QString::fromUtf8(text)) {}
    PlanText(const PlanText &other) noexcept : m_bits(other.m_bits) { retain(); }
    PlanText &operator=(const PlanText &other) noexcept
    {
        if (m_bits != other.m_bits) {
            other.retain();
            release();
            m_bits = other.m_bits;
        }
        return *this;
    }
    ~PlanText() { release(); }

    QStringView view() const noexcept { return QStringView(data(), size()); }
    QString toString() const { return view().toString(); }
    operator QString() const { return toString(); }

    const char16_t *data() const noexcept { return record() ? record()->chars : nullptr; }
    qsizetype size() const noexcept { return record() ? record()->size : 0; }
    const char16_t *begin() const noexcept { return data(); }
    const char16_t *end() const noexcept { return data() + size(); }
    bool isEmpty() const noexcept { return m_bits == 0; }

    int toInt(bool *ok = nullptr) const { return view().toInt(ok); }

    friend bool operator==(const PlanText &a, const PlanText &b) noexcept
    {
        return a.m_bits == b.m_bits || sameText(a.view(), b.view());
    }
    friend bool operator==(const PlanText &a, QStringView b) noexcept { return sameText(a.view(), b); }
    friend bool operator==(const PlanText &a, const QString &b) noexcept
    {
        return sameText(a.view(), b);
    }
    friend bool operator==(const PlanText &a, QLatin1String b) noexcept
    {
        // The program's own names and codes, a few letters each: compared in line.
        const qsizetype size = a.size();
        if (size != b.size())
            return false;
        const char16_t *const chars = a.data();
        for (qsizetype i = 0; i < size; ++i) {
            if (chars[i] != char16_t(uchar(b[i].toLatin1())))
                return false;
        }
        return true;
    }

private:
    // The text's length and characters, followed by a nul.
    struct Record
    {
        qint32 size;
        char16_t chars[1];
    };
    // Set in m_bits for a text made outside a build: the record is counted, its count in
    // the word before it.
    static constexpr std::uintptr_t ownedBit = 1;

    const Record *record() const noexcept
    {
        return reinterpret_cast<const Record *>(m_bits & ~ownedBit);
    }
    // Only a text made outside a build is counted.
    void retain() const noexcept
    {
        if (m_bits & ownedBit)
            retainOwned();
    }
    void release() noexcept
    {
        if (m_bits & ownedBit)
            releaseOwned();
    }
    void retainOwned() const noexcept;
    void releaseOwned() noexcept;

    std::uintptr_t m_bits = 0;
};

// u"CPI4329"_pt: a text of the program's own, taken by steps without a copy.
template<PlanText::Literal text>
PlanText operator""_pt() noexcept
{
    return PlanText::fromLiteral(text);
}

inline size_t qHash(const PlanText &text, size_t seed = 0) noexcept
{
    return textHash(text.view(), seed);
}

// Qt 6.4 has no rewritten comparisons: the reversed and negated forms spelled out, for
// a PlanText as it is, never one made by conversion.
template<class Text, class Plan>
    requires(std::is_same_v<Plan, PlanText> && !std::is_same_v<Text, PlanText>)
bool operator==(const Text &a, const Plan &b) noexcept
{
    return b == a;
}
template<class Plan, class Text>
    requires std::is_same_v<Plan, PlanText>
bool operator!=(const Plan &a, const Text &b) noexcept
{
    return !(a == b);
}
template<class Text, class Plan>
    requires(std::is_same_v<Plan, PlanText> && !std::is_same_v<Text, PlanText>)
bool operator!=(const Text &a, const Plan &b) noexcept
{
    return !(b == a);
}
