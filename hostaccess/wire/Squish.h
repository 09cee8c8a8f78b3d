#pragma once

#include "hostaccess/wire/WireResult.h"

#include <QByteArray>

// Run-length compression of message bodies. Every form works on the bytes from
// offset 2 to the end (the compression flag included) and writes the new total length
// at offset 0.
//
// Forms at the current position:
//   0xC1 0xC1            one byte 0xC1           0xC1 n(Short) b        n copies of b
//   0xC2 0xC2            one byte 0xC2           0xC2 n(Short) a b      n copies of a b
//   0xC4 0xC4            one byte 0xC4           0xC4 n(Short) a b c d  n copies of a b c d
// A count of zero or less yields nothing but still consumes its marker, count and
// pattern. Requests use only the 0xC1 forms: in a request 0xC2 and 0xC4 are plain bytes.
class Squish
{
public:
    enum class Rules {
        Reply,   // 0xC1, 0xC2 and 0xC4 forms
        Request, // 0xC1 forms only
    };

    // Compresses a request with the 0xC1 forms (runs of 5 or more equal bytes; a lone
    // 0xC1 doubled) and sets its flag to 1. Fails when the result would not fit the
    // request buffer; the caller may then send the plain message.
    static WireResult<QByteArray> squish(const QByteArray &message);

    // Expands a whole message (length field, flag, body) by the given rules. The
    // expanded size is computed before anything is allocated; a message that would
    // expand past the receive buffer, or whose count or pattern runs past its end, or
    // that is shorter than its length and flag, fails with a text.
    static WireResult<QByteArray> unsquish(const QByteArray &message, Rules rules);

    // unsquish() when the flag at offset 2 is 1; otherwise the message as it is.
    static WireResult<QByteArray> expandIfFlagged(const QByteArray &message, Rules rules);

    // The host side: compresses a reply with any reply form that saves bytes (so that
    // the client's expander sees them all) and sets its flag to 1. A reply that
    // would grow past the largest message is returned unchanged.
    static QByteArray squishReply(const QByteArray &message);
};
