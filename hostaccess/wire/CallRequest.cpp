/*
 * Builds and parses host program call requests. build copies a descriptor's parameters into a
 * CallRequest, checks the total size, encodes the values and frames them with toMessage. toMessage
 * writes the header, the parameter entries and the data area, then patches the total length in at
 * offset 0. parse does the reverse on a whole message: it expands it first when flagged and checks
 * each count and length against the bytes present. On the host side, text, number, setText and
 * setNumber find a parameter by name and reach its field at the sum of the lengths before it.
 */
#include "hostaccess/wire/CallRequest.h"

#include "hostaccess/wire/ByteReader.h"
#include "hostaccess/wire/ByteWriter.h"
#include "hostaccess/wire/FieldCodec.h"
#include "hostaccess/wire/Squish.h"
#include "hostaccess/wire/TBsDescriptor.h"
#include "hostaccess/wire/WireConstants.h"
#include "hostaccess/wire/WireError.h"

#include <QtEndian>

using namespace Wire;

namespace {

const QByteArray callVerb = QByteArrayLiteral("CALL  ");

QString tooLongText(const QString &program, qint64 length)
{
    return QStringLiteral("The call of program %1 is too large to send (%2 bytes; at most %3).")
        .arg(program.toUpper())
        .arg(length)
        .arg(RequestBufferSize);
}

qint64 requestLength(const CallRequest &request, qint64 dataLength)
{
    // Each 2 is a Short: the length of the program name, the length of the library name and the
    // parameter count. The names count one byte per character, as toLatin1 writes them.
    return RequestHeaderLength + 2 + request.program.size() + 2 + request.library.size() + 2
           + qint64(request.parms.size()) * FieldEntryLength + dataLength;
}

WireResult<CallRequest> badRequest(const QString &detail)
{
    return WireResult<CallRequest>::failure(WireError::invalidRequestText(detail));
}

} // namespace

WireResult<int> CallRequest::dataAreaLength(const QList<FieldDescription> &parms)
{
    // Summed in 64 bits and capped at the request buffer size, so the result fits an int.
    qint64 total = 0;
    for (const FieldDescription &parm : parms) {
        if (parm.remoteLength < 0)
            return WireResult<int>::failure(QStringLiteral("a parameter of negative length"));
        total += parm.remoteLength;
    }
    if (total > RequestBufferSize)
        return WireResult<int>::failure(QStringLiteral("a data area of %1 bytes").arg(total));
    return int(total);
}

WireResult<QByteArray> CallRequest::build(const QString &program, const QString &library,
                                          bool parallel, bool compress,
                                          const TBsDescriptor &descriptor)
{
    CallRequest request;
    request.program = program;
    request.library = library;
    request.parallel = parallel;
    for (const auto &parm : descriptor.parms())
        request.parms.append({QString::fromLatin1(parm->iName), parm->iRmtType, parm->iRmtLen});
    // Refused before any value is encoded, so nothing is shown or sent.
    const qint64 length = requestLength(request, descriptor.totalLength());
    if (length > RequestBufferSize)
        return WireResult<QByteArray>::failure(tooLongText(program, length));
    request.dataArea = descriptor.encodeAll();
    WireResult<QByteArray> message = request.toMessage();
    // The flag is the Short at offset 2, right after the total length.
    if (message && compress)
        qToBigEndian(CompressedFlag, message.value().data() + 2);
    return message;
}

WireResult<QByteArray> CallRequest::toMessage() const
{
    const WireResult<int> dataLength = dataAreaLength(parms);
    // The data area must be exactly as long as the parameters say, or the fields would sit at the
    // wrong offsets.
    if (!dataLength || dataLength.value() != dataArea.size())
        return WireResult<QByteArray>::failure(
            QStringLiteral("The data area of program %1 does not match its parameters.").arg(program.toUpper()));
    // The writer stops at the request buffer size, and any refused write shows in overflowed()
    // once the whole message is written.
    ByteWriter writer(RequestBufferSize);
    writer.writeShort(0); // the total length, written last
    writer.writeShort(0);
    writer.writeBytes(callVerb);
    writer.writeShort(CallRequestType);
    writer.writeShort(0);
    writer.writeShort(0);
    writer.writeShort(parallel ? 1 : 0);
    writer.writeVChar(program.toUpper().toLatin1());
    writer.writeVChar(library.toUpper().toLatin1());
    writer.writeShort(qint16(parms.size()));
    for (const FieldDescription &parm : parms) {
        writer.writeName(parm.name);
        writer.writeShort(parm.remoteType);
        writer.writeShort(parm.remoteLength);
    }
    writer.writeBytes(dataArea);
    if (writer.overflowed())
        return WireResult<QByteArray>::failure(tooLongText(program, requestLength(*this, dataArea.size())));
    // Written last because the total is only known now; for example, a message of 60 bytes gets 60
    // at offset 0.
    writer.putShort(0, qint16(writer.size()));
    return writer.bytes();
}

WireResult<CallRequest> CallRequest::parse(const QByteArray &message)
{
    const WireResult<QByteArray> expanded = Squish::expandIfFlagged(message, Squish::Rules::Request);
    if (!expanded)
        return WireResult<CallRequest>::failure(expanded.error());
    ByteReader reader(expanded.value());
    // The whole header is read in one go. A read past the end marks the reader failed, and that is
    // checked once below.
    const qint16 length = reader.readShort();
    reader.readShort();
    const QByteArrayView verb = reader.readBytes(callVerb.size());
    const qint16 type = reader.readShort();
    reader.skip(4);
    CallRequest request;
    request.parallel = reader.readShort() != 0;
    request.program = QString::fromLatin1(reader.readVChar());
    request.library = QString::fromLatin1(reader.readVChar());
    const qint16 count = reader.readShort();
    if (reader.failed())
        return badRequest(QStringLiteral("a header past the end of the message"));
    // The length field must match the expanded message, not the message as received.
    if (length != expanded->size())
        return badRequest(QStringLiteral("a length field of %1 in a message of %2 bytes").arg(length).arg(expanded->size()));
    if (verb != callVerb || type != CallRequestType)
        return badRequest(QStringLiteral("a message that is no call request"));
    // A count that the remaining bytes cannot hold is refused before the loop appends any entry.
    if (count < 0 || qint64(count) * FieldEntryLength > reader.remaining())
        return badRequest(QStringLiteral("%1 parameters in a message too short for them").arg(count));
    for (int i = 0; i < count; ++i) {
        FieldDescription parm;
        parm.name = reader.readName().toByteArray();
        parm.remoteType = reader.readShort();
        parm.remoteLength = reader.readShort();
        request.parms.append(parm);
    }
    const WireResult<int> dataLength = dataAreaLength(request.parms);
    if (!dataLength)
        return badRequest(dataLength.error());
    // The data area must fill the rest of the message exactly; extra or missing bytes are refused.
    if (dataLength.value() != reader.remaining())
        return badRequest(QStringLiteral("a data area of %1 bytes for parameters of %2")
                              .arg(reader.remaining())
                              .arg(dataLength.value()));
    request.dataArea = reader.readBytes(dataLength.value()).toByteArray();
    return request;
}

int CallRequest::indexOf(const QString &name) const
{
    // Stored names are 12 bytes, blank padded, so the trimmed name is padded the same way before
    // comparing.
    const QByteArray padded = FieldDescription::paddedName(name.trimmed());
    for (int i = 0; i < parms.size(); ++i)
        if (parms[i].name == padded)
            return i;
    return -1;
}

int CallRequest::offsetOf(int index) const
{
    // Example: lengths 10, 4 and 8 give offsets 0, 10 and 14, and an index past the list gives the
    // sum of all of them.
    int offset = 0;
    for (int i = 0; i < index && i < parms.size(); ++i)
        offset += parms[i].remoteLength;
    return offset;
}

namespace {

QString noParameterText(const QString &name)
{
    return QStringLiteral("No parameter named %1.").arg(name);
}

QString notHeldText(const FieldDescription &parm)
{
    return QStringLiteral("The data area does not hold parameter %1.").arg(parm.trimmedName());
}

} // namespace

WireResult<QString> CallRequest::text(const QString &name) const
{
    const int index = indexOf(name);
    if (index < 0)
        return WireResult<QString>::failure(noParameterText(name));
    const std::optional<QByteArrayView> field = fieldBytes(index);
    if (!field)
        return WireResult<QString>::failure(notHeldText(parms[index]));
    return FieldCodec::decodeText(*field, parms[index].remoteType);
}

WireResult<qint64> CallRequest::number(const QString &name) const
{
    const int index = indexOf(name);
    if (index < 0)
        return WireResult<qint64>::failure(noParameterText(name));
    const std::optional<QByteArrayView> field = fieldBytes(index);
    if (!field)
        return WireResult<qint64>::failure(notHeldText(parms[index]));
    return FieldCodec::decodeNumber(*field, parms[index].remoteType);
}

WireStatus CallRequest::setText(const QString &name, const QString &value)
{
    const int index = indexOf(name);
    if (index < 0)
        return WireStatus::failure(noParameterText(name));
    return setField(index, FieldCodec::encodeText(value, parms[index].remoteType, parms[index].remoteLength));
}

WireStatus CallRequest::setNumber(const QString &name, qint64 value)
{
    const int index = indexOf(name);
    if (index < 0)
        return WireStatus::failure(noParameterText(name));
    return setField(index, FieldCodec::encodeNumber(value, parms[index].remoteType, parms[index].remoteLength));
}

// An encoding failure is passed on before the data area is touched.
WireStatus CallRequest::setField(int index, const WireResult<QByteArray> &field)
{
    if (!field)
        return WireStatus::failure(field.error());
    if (!fieldBytes(index))
        return WireStatus::failure(notHeldText(parms[index]));
    // The field is overwritten in place at the parameter's offset.
    dataArea.replace(offsetOf(index), field->size(), field.value());
    return {};
}

std::optional<QByteArrayView> CallRequest::fieldBytes(int index) const
{
    const qsizetype offset = offsetOf(index);
    const qsizetype length = parms[index].remoteLength;
    // A negative length, or a field running past the data area, gives nullopt, which the callers
    // report as a parameter not held.
    if (length < 0 || offset + length > dataArea.size())
        return std::nullopt;
    return QByteArrayView(dataArea).sliced(offset, length);
}
