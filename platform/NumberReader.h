#pragma once

#include <QByteArrayView>
#include <QLocale>
#include <QStringView>

// Reads a text as a number as a locale does (group separators refused). Asking the
// locale is slow, so the texts that most columns hold are told apart beforehand: plain
// decimals are read directly, and texts that no number can look like (names,
// timestamps, job names, paths) are refused without asking. Only the rest, where a
// text may still read as a number (exponents, signs and blanks inside, infinity), go
// through the locale, so that every answer stays the locale's.
class NumberReader
{
public:
    explicit NumberReader(const QLocale &locale = QLocale::system());

    // True when `bytes` (one character per byte) read as a number, put in `number`.
    bool read(QByteArrayView bytes, double *number) const
    {
        // Most texts that are none hold a byte that no number has: a column's sort asks
        // for every value, and such a text is told at that byte without a call.
        if (m_knownSymbols && hasByteOfNoNumber(bytes))
            return false;
        return readBytes(bytes, number);
    }
    bool read(QStringView text, double *number) const;
    // True when no text that begins with `beginning` reads as a number (a column's
    // shared date, say), so that such texts need not be read.
    bool refusesTextsBeginning(QByteArrayView beginning) const { return m_knownSymbols && !mayBeNumber(beginning); }
    // True when `other` reads every text as this reader does: its locale writes numbers
    // with the same symbols. What was read with one holds for the other.
    bool readsAs(const NumberReader &other) const;

private:
    enum class Shape { Number, NotNumber, Unsure };

    void learnSymbols();
    bool readBytes(QByteArrayView bytes, double *number) const;
    Shape shapeOf(QByteArrayView bytes, double *number) const;
    bool mayBeNumber(QByteArrayView bytes) const;
    bool hasByteOfNoNumber(QByteArrayView bytes) const
    {
        for (const char c : bytes) {
            if (m_roles[static_cast<unsigned char>(c)] == Never)
                return true;
        }
        return false;
    }
    static bool isPlainDecimal(QByteArrayView bytes);
    static bool isDigit(unsigned char c) { return c >= '0' && c <= '9'; }
    static bool startsAWord(QByteArrayView bytes);

    // What a byte can be within a number of this locale.
    enum Role : unsigned char { Never, Digit, Sign, Point, Maybe };

    QLocale m_locale;
    bool m_plainDecimals = false; // '.' and '-', as the C library reads them
    bool m_knownSymbols = false;  // every symbol one byte or none: the roles hold
    Role m_roles[256] = {};
};
