/*
 * Compresses and expands message bodies with a run-length scheme keyed on the marker bytes 0xC1,
 * 0xC2 and 0xC4. Both compressors copy the message with its flag set, then scan from offset 2. At
 * each position they write either a repeat (marker, big-endian count, pattern) or a literal byte,
 * and a literal marker byte is written twice. Expansion runs walk() twice over the stream. The
 * first pass only totals the expanded size against the receive buffer; the second appends the
 * bytes into a buffer reserved to that size. finished() then writes the new total length into the
 * first two bytes.
 */
#include "hostaccess/wire/Squish.h"

#include "hostaccess/wire/WireConstants.h"
#include "hostaccess/wire/WireError.h"

#include <QtEndian>

#include <functional>

namespace {

constexpr char Marker1 = char(0xC1);
constexpr char Marker2 = char(0xC2);
constexpr char Marker4 = char(0xC4);
// Compression starts after the length field; the flag is part of the stream.
constexpr int StreamStart = 2;
constexpr int CountLength = 2;
// The largest positive signed 16-bit value, so every count written fits the Short of a repeat; a
// longer run is split into several repeats.
constexpr qsizetype MaxCount = 32767;
// Shortest run the request compressor replaces by 0xC1 n b.
constexpr qsizetype MinimumRun = 5;

// Bytes a marker repeats: 1 for 0xC1, 2 for 0xC2, 4 for 0xC4; 0 when the byte is no
// marker under the rules.
int patternWidth(char byte, Squish::Rules rules)
{
    // 0xC1 is a marker under both rules, so it is tested before the Request rules cut the other
    // markers off.
    if (byte == Marker1)
        return 1;
    if (rules == Squish::Rules::Request)
        return 0;
    if (byte == Marker2)
        return 2;
    if (byte == Marker4)
        return 4;
    return 0;
}

// Output of one step: the pattern repeated count times.
using Output = std::function<bool(QByteArrayView pattern, qint64 count)>;

// Walks the compressed stream; output returns false to stop (output too long).
// Returns the error text, empty when the stream is whole.
QString walk(QByteArrayView stream, Squish::Rules rules, const Output &output)
{
    qsizetype i = 0;
    while (i < stream.size()) {
        const int width = patternWidth(stream[i], rules);
        // A marker followed by itself is one literal marker byte, and the pair is consumed
        // together. Example: C1 C1 41 outputs C1, then 41.
        if (width == 0 || (i + 1 < stream.size() && stream[i + 1] == stream[i])) {
            // A stop asked for by output returns empty text, just as a whole stream does; unsquish
            // tells the two apart by its own running total.
            if (!output(stream.sliced(i, 1), 1))
                return {};
            i += width == 0 ? 1 : 2;
            continue;
        }
        // A repeat needs the marker, two count bytes and width pattern bytes, so a marker in the
        // last bytes of the stream fails here. The offset reported counts from the start of the
        // whole message.
        if (stream.size() - i < 1 + CountLength + width)
            return WireError::invalidMessageText(
                QStringLiteral("a repeat count at offset %1 runs past its end").arg(i + StreamStart));
        // Example: C2 00 03 41 42 reads count 3, outputs 41 42 three times (six bytes) and skips
        // five. A count of zero or less outputs nothing but is still skipped.
        const qint16 count = qFromBigEndian<qint16>(stream.data() + i + 1);
        if (count > 0 && !output(stream.sliced(i + 1 + CountLength, width), count))
            return {};
        i += 1 + CountLength + width;
    }
    return {};
}

// Counts back-to-back copies of the width bytes at start, stopping at the first mismatch, at the
// end, or at MaxCount. The first copy always matches itself, so the result is at least 1. Callers
// must ensure start + width <= size.
qsizetype repeats(QByteArrayView bytes, qsizetype start, qsizetype width)
{
    qsizetype count = 0;
    const QByteArrayView pattern = bytes.sliced(start, width);
    for (qsizetype at = start; at + width <= bytes.size() && count < MaxCount; at += width) {
        if (bytes.sliced(at, width) != pattern)
            break;
        ++count;
    }
    return count;
}

void appendShort(QByteArray &out, qsizetype value)
{
    char bytes[2];
    // Callers pass counts from repeats(), at most MaxCount, so the 16-bit cast keeps the value.
    qToBigEndian(qint16(value), bytes);
    out.append(bytes, 2);
}

void appendRepeat(QByteArray &out, char marker, qsizetype count, QByteArrayView pattern)
{
    out.append(marker);
    appendShort(out, count);
    out.append(pattern);
}

// Doubling a marker byte makes walk() read it back as one literal byte rather than the start of a
// repeat.
void appendLiteral(QByteArray &out, char byte, Squish::Rules rules)
{
    out.append(byte);
    if (patternWidth(byte, rules) != 0)
        out.append(byte);
}

// A message whose flag is 1 and whose length field holds its size.
QByteArray finished(QByteArray message)
{
    // Only the length field is written, as signed 16-bit big-endian; the message must already hold
    // at least two bytes.
    qToBigEndian(qint16(message.size()), message.data());
    return message;
}

QByteArray flagged(const QByteArray &message)
{
    QByteArray copy = message;
    // The flag is written before compression, so it travels inside the compressed stream and comes
    // back out on expansion.
    qToBigEndian(Wire::CompressedFlag, copy.data() + StreamStart);
    return copy;
}

} // namespace

WireResult<QByteArray> Squish::squish(const QByteArray &message)
{
    if (message.size() < Wire::FrameHeaderLength)
        return WireResult<QByteArray>::failure(
            WireError::invalidMessageText(QStringLiteral("a request shorter than its header")));
    const QByteArray source = flagged(message);
    QByteArray out = source.first(StreamStart);
    // Each pass consumes one whole run of equal bytes. Example: seven 41 bytes then 42 become C1
    // 00 07 41 42, while three 0xC1 bytes become six literal bytes.
    for (qsizetype i = StreamStart; i < source.size();) {
        const qsizetype run = repeats(source, i, 1);
        if (run >= MinimumRun)
            appendRepeat(out, Marker1, run, source.sliced(i, 1));
        else
            for (qsizetype k = 0; k < run; ++k)
                appendLiteral(out, source[i], Rules::Request);
        i += run;
    }
    // Doubled literals can make the output longer than the input, so the size is checked only
    // after the scan.
    if (out.size() > Wire::RequestBufferSize)
        return WireResult<QByteArray>::failure(
            QStringLiteral("The compressed request would exceed %1 bytes.").arg(Wire::RequestBufferSize));
    return finished(std::move(out));
}

WireResult<QByteArray> Squish::unsquish(const QByteArray &message, Rules rules)
{
    if (message.size() < Wire::FrameHeaderLength)
        return WireResult<QByteArray>::failure(
            WireError::invalidMessageText(QStringLiteral("a message shorter than its header")));
    const QByteArrayView stream = QByteArrayView(message).sliced(StreamStart);
    // The limit covers only the bytes after the length field, which is all that the stream expands
    // into.
    constexpr qint64 limit = Wire::ReceiveBufferSize - StreamStart;

    qint64 expanded = 0;
    // The first pass only sums. It stops as soon as the total passes the limit, so an oversized
    // stream is not read to its end.
    const QString error = walk(stream, rules, [&](QByteArrayView pattern, qint64 count) {
        expanded += pattern.size() * count;
        return expanded <= limit;
    });
    if (!error.isEmpty())
        return WireResult<QByteArray>::failure(error);
    // A stop in the first pass leaves no error text, so the total itself decides the failure.
    if (expanded > limit)
        return WireResult<QByteArray>::failure(
            WireError::invalidMessageText(
                QStringLiteral("its expanded length exceeds %1 bytes").arg(Wire::ReceiveBufferSize)));

    QByteArray out;
    out.reserve(StreamStart + expanded);
    out.append(message.first(StreamStart));
    // The stream already passed the first walk without error, so the result of this second pass is
    // not checked.
    walk(stream, rules, [&](QByteArrayView pattern, qint64 count) {
        for (qint64 k = 0; k < count; ++k)
            out.append(pattern);
        return true;
    });
    return finished(std::move(out));
}

WireResult<QByteArray> Squish::expandIfFlagged(const QByteArray &message, Rules rules)
{
    if (message.size() < Wire::FrameHeaderLength)
        return WireResult<QByteArray>::failure(
            WireError::invalidMessageText(QStringLiteral("a message shorter than its header")));
    // The flag is read as signed 16-bit big-endian at offset 2. Any value other than the
    // compressed flag passes the message through untouched.
    if (qFromBigEndian<qint16>(message.constData() + StreamStart) != Wire::CompressedFlag)
        return message;
    return unsquish(message, rules);
}

QByteArray Squish::squishReply(const QByteArray &message)
{
    // Unlike squish(), a reply too short to hold its header is returned as it is rather than
    // failing.
    if (message.size() < Wire::FrameHeaderLength)
        return message;
    const QByteArray source = flagged(message);
    QByteArray out = source.first(StreamStart);
    struct Form { char marker; qsizetype width; qsizetype cost; };
    // Cost is the marker, two count bytes and the pattern, so a form pays off only when count *
    // width exceeds it.
    static constexpr Form forms[] = {{Marker1, 1, 4}, {Marker2, 2, 5}, {Marker4, 4, 7}};
    for (qsizetype i = StreamStart; i < source.size();) {
        const Form *best = nullptr;
        qsizetype bestCount = 0;
        qsizetype bestSaving = 0;
        for (const Form &form : forms) {
            // A pattern that would run past the end is skipped, which also keeps the precondition
            // of repeats().
            if (i + form.width > source.size())
                continue;
            const qsizetype count = repeats(source, i, form.width);
            const qsizetype saving = count * form.width - form.cost;
            // The strict comparison drops forms that save nothing and keeps the narrower form on a
            // tie. Example: eight 41 bytes save 4 as C1, 3 as C2 and 1 as C4, so C1 wins. 41 42
            // three times saves only as C2 (6 - 5 = 1).
            if (saving > bestSaving) {
                best = &form;
                bestCount = count;
                bestSaving = saving;
            }
        }
        if (best) {
            appendRepeat(out, best->marker, bestCount, source.sliced(i, best->width));
            i += bestCount * best->width;
        } else {
            appendLiteral(out, source[i], Rules::Reply);
            ++i;
        }
    }
    // Falling back to the original message also keeps its original flag, so the receiver reads it
    // as plain.
    if (out.size() > Wire::MaxMessageLength)
        return message;
    return finished(std::move(out));
}
