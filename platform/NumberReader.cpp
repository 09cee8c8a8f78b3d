#include "platform/NumberReader.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>

namespace {

// The one byte a locale's symbol is written with, or -1 when it takes more than one or
// lies past Latin-1 (so that no byte of a host text can be it).
int singleByte(const QString &symbol)
{
    return symbol.size() == 1 && symbol.front().unicode() <= 0xFF ? symbol.front().unicode() : -1;
}

} // namespace

NumberReader::NumberReader(const QLocale &locale)
    : m_locale(locale)
{
    m_locale.setNumberOptions(QLocale::RejectGroupSeparator);
    m_plainDecimals = m_locale.decimalPoint() == QLatin1String(".") && m_locale.negativeSign() == QLatin1String("-");
    learnSymbols();
}

// The locale reads '+' and '-' whatever its own signs, 'e' and its own exponent in
// either case; it trims, or may take for a separator, any white space, which Latin-1 has at
// the bytes below. A byte of a longer symbol may stand anywhere in a number.
void NumberReader::learnSymbols()
{
    const int point = singleByte(m_locale.decimalPoint());
    if (m_locale.zeroDigit() != QLatin1String("0") || point < 0)
        return;
    bool clash = false;
    const auto give = [&](int byte, Role role) {
        if (byte < 0)
            return;
        Role &now = m_roles[byte];
        clash = clash || (now != Never && now != role);
        now = role;
    };
    for (char c = '0'; c <= '9'; ++c)
        give(c, Digit);
    for (int sign : {int('+'), int('-'), singleByte(m_locale.negativeSign()), singleByte(m_locale.positiveSign())})
        give(sign, Sign);
    give(point, Point);
    const auto mayStand = [this](QStringView symbol) {
        for (const QChar c : symbol) {
            for (const char16_t form : {c.toLower().unicode(), c.toUpper().unicode()}) {
                if (form <= 0xFF && m_roles[form] == Never)
                    m_roles[form] = Maybe;
            }
        }
    };
    for (const QString &symbol : {m_locale.groupSeparator(), m_locale.exponential(), m_locale.negativeSign(),
                                  m_locale.positiveSign(), QStringLiteral("e infinity nan \t\n\v\f\r\u0085\u00a0")})
        mayStand(symbol);
    m_knownSymbols = !clash;
}

bool NumberReader::readsAs(const NumberReader &other) const
{
    const QLocale &a = m_locale;
    const QLocale &b = other.m_locale;
    return a.decimalPoint() == b.decimalPoint() && a.groupSeparator() == b.groupSeparator()
        && a.negativeSign() == b.negativeSign() && a.positiveSign() == b.positiveSign()
        && a.exponential() == b.exponential() && a.zeroDigit() == b.zeroDigit();
}

bool NumberReader::readBytes(QByteArrayView bytes, double *number) const
{
    switch (shapeOf(bytes, number)) {
    case Shape::Number:
        return true;
    case Shape::NotNumber:
        return false;
    case Shape::Unsure:
        break;
    }
    bool ok = false;
    *number = m_locale.toDouble(QString::fromLatin1(bytes), &ok);
    return ok;
}

// A short text of one-byte characters, as most are, is read as bytes.
bool NumberReader::read(QStringView text, double *number) const
{
    std::array<char, 64> bytes;
    if (text.size() <= qsizetype(bytes.size())
        && std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() <= 0xFF; })) {
        std::transform(text.begin(), text.end(), bytes.begin(), [](QChar c) { return char(c.unicode()); });
        return read(QByteArrayView(bytes.data(), text.size()), number);
    }
    bool ok = false;
    *number = m_locale.toDouble(text, &ok);
    return ok;
}

// A number is a sign, digits with one decimal point, an exponent with its own sign,
// blanks around; or a word for infinity or "not a number". So a byte that has no place
// in one, a sign right after a digit or point, a second point, or a leading letter of
// another word says a text is none.
NumberReader::Shape NumberReader::shapeOf(QByteArrayView bytes, double *number) const
{
    if (m_plainDecimals && isPlainDecimal(bytes)) {
        const auto [end, error] = std::from_chars(bytes.data(), bytes.data() + bytes.size(), *number);
        if (error == std::errc() && end == bytes.data() + bytes.size())
            return Shape::Number;
    }
    if (bytes.isEmpty())
        return Shape::NotNumber;
    const unsigned char first = static_cast<unsigned char>(bytes.front());
    const bool letter = (first | 0x20) >= 'a' && (first | 0x20) <= 'z';
    if (letter && !startsAWord(bytes))
        return Shape::NotNumber;
    if (!m_knownSymbols)
        return Shape::Unsure;
    return mayBeNumber(bytes) ? Shape::Unsure : Shape::NotNumber;
}

// False when a byte's role rules a number out; a text's beginning that it refuses is
// refused in every text that begins with it.
bool NumberReader::mayBeNumber(QByteArrayView bytes) const
{
    Role previous = Never;
    bool point = false;
    for (const char c : bytes) {
        const Role role = m_roles[static_cast<unsigned char>(c)];
        if (role == Never || (role == Sign && (previous == Digit || previous == Point)) || (role == Point && point))
            return false;
        point = point || role == Point;
        previous = role;
    }
    return true;
}

// Digits, with an optional minus sign and one decimal point between digits.
bool NumberReader::isPlainDecimal(QByteArrayView bytes)
{
    const qsizetype first = !bytes.isEmpty() && bytes.front() == '-' ? 1 : 0;
    if (first >= bytes.size() || !isDigit(bytes[first]) || !isDigit(bytes.back()))
        return false;
    bool point = false;
    for (qsizetype i = first; i < bytes.size(); ++i) {
        if (bytes[i] == '.' && !point)
            point = true;
        else if (!isDigit(bytes[i]))
            return false;
    }
    return true;
}

// Infinity or "not a number", in any case, may be followed by blanks.
bool NumberReader::startsAWord(QByteArrayView bytes)
{
    if (bytes.size() < 3)
        return false;
    const auto lower = [&bytes](int i) { return char(bytes[i] | 0x20); };
    const char word[3] = {lower(0), lower(1), lower(2)};
    return std::memcmp(word, "inf", 3) == 0 || std::memcmp(word, "nan", 3) == 0;
}
