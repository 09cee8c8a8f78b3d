/*
 * Parses the kernel's TCP socket listing, line by line, into TcpConnection values. parse splits
 * the text on newlines. readLine splits each line on blanks and picks out the slot, endpoint,
 * state and inode columns. readEndpoint and ipv4Of decode the hexadecimal address words, while
 * hexNumber and decimalNumber check that each field holds only digits of the expected length. A
 * line that fails any check, such as the header, is dropped without error.
 */
#include "platform/tcptable/ProcNetTcp.h"

#include "platform/tcptable/DecimalNumber.h"

#include <QByteArrayView>
#include <QtEndian>

#include <array>
#include <cstring>
#include <optional>

namespace {

// An IPv4 address is one word of eight hex digits and an IPv6 address four words; a port is four
// hex digits.
constexpr int WordDigits = 8;
constexpr int PortDigits = 4;

int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

std::optional<quint32> hexNumber(QByteArrayView digits, int expectedLength)
{
    if (digits.size() != expectedLength)
        return std::nullopt;
    quint32 value = 0;
    for (const char c : digits) {
        const int digit = hexDigit(c);
        if (digit < 0)
            return std::nullopt;
        // Callers pass lengths of at most eight digits, so the 32-bit value cannot overflow.
        value = value << 4 | quint32(digit);
    }
    return value;
}

// The kernel prints each 32-bit word of an address as the number its bytes make in
// this machine's order: the bytes in memory are the address in network order.
std::optional<quint32> ipv4Of(QByteArrayView hex)
{
    if (hex.size() != WordDigits && hex.size() != 4 * WordDigits)
        return std::nullopt;
    std::array<uchar, 16> bytes{};
    const int words = int(hex.size()) / WordDigits;
    for (int i = 0; i < words; ++i) {
        const auto word = hexNumber(hex.sliced(i * WordDigits, WordDigits), WordDigits);
        if (!word)
            return std::nullopt;
        std::memcpy(bytes.data() + 4 * i, &*word, 4);
    }
    if (words == 1)
        return qFromBigEndian<quint32>(bytes.data());
    // Four words are IPv6, and only ::ffff:a.b.c.d is accepted: its first ten bytes are zero and
    // the next two 0xFF, and the IPv4 address is the last four bytes.
    static constexpr std::array<uchar, 12> mappedPrefix{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF};
    if (std::memcmp(bytes.data(), mappedPrefix.data(), mappedPrefix.size()) != 0)
        return std::nullopt;
    return qFromBigEndian<quint32>(bytes.data() + 12);
}

// "ADDRESS:PORT"
bool readEndpoint(QByteArrayView field, quint32 &address, quint16 &port)
{
    // The first colon splits the address from the port, because the hex address itself contains
    // none.
    const qsizetype colon = field.indexOf(':');
    if (colon < 0)
        return false;
    const auto ip = ipv4Of(field.first(colon));
    const auto number = hexNumber(field.sliced(colon + 1), PortDigits);
    if (!ip || !number)
        return false;
    address = *ip;
    // Four hex digits fit in 16 bits, so the narrowing keeps the value.
    port = quint16(*number);
    return true;
}

QList<QByteArrayView> fieldsOf(QByteArrayView line)
{
    QList<QByteArrayView> fields;
    qsizetype i = 0;
    while (i < line.size()) {
        // Runs of spaces and tabs count as one separator and leading ones are skipped, so padded
        // columns give no empty fields.
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t'))
            ++i;
        const qsizetype start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t')
            ++i;
        if (i > start)
            fields.append(line.sliced(start, i - start));
    }
    return fields;
}

// sl local rem st tx:rx tr:when retrnsmt uid timeout inode ...
std::optional<TcpConnection> readLine(QByteArrayView line)
{
    enum { Slot, Local, Remote, State, Inode = 9 };
    const QList<QByteArrayView> fields = fieldsOf(line);
    // Fewer than ten fields, or a first field without its trailing colon (as on the header line),
    // rejects the line.
    if (fields.size() <= Inode || !fields[Slot].endsWith(':'))
        return std::nullopt;
    TcpConnection connection;
    // The state is two hex digits; for example, "0A" gives 10.
    const auto state = hexNumber(fields[State], 2);
    const auto inode = decimalNumber(std::string_view(fields[Inode].data(), size_t(fields[Inode].size())));
    if (!state || !inode
        || !readEndpoint(fields[Local], connection.localAddress, connection.localPort)
        || !readEndpoint(fields[Remote], connection.remoteAddress, connection.remotePort)) {
        return std::nullopt;
    }
    connection.state = int(*state);
    connection.inode = *inode;
    return connection;
}

} // namespace

QList<TcpConnection> ProcNetTcp::parse(const QByteArray &text)
{
    QList<TcpConnection> connections;
    qsizetype start = 0;
    while (start < text.size()) {
        // The last line need not end in a newline; a trailing newline leaves an empty slice, which
        // readLine rejects.
        qsizetype end = text.indexOf('\n', start);
        if (end < 0)
            end = text.size();
        if (auto connection = readLine(QByteArrayView(text).sliced(start, end - start)))
            connections.append(*connection);
        start = end + 1;
    }
    return connections;
}
