/*
 * Keeps the ordered parameters of a host call and lays them out back to back: append() gives each
 * one the running offset and advances that offset by its remote length. Parameters come from
 * DefineParm() (always appended), from Define() (which binds a variable to a field by name), or
 * from describeField(), which a record description drives after restartDescription(). A
 * description counter and a per-parameter stamp record which parameters the current description
 * placed. This lets same-named fields map to successive parameters and lets fields left out be
 * emptied when records are decoded. encodeAll() and decodeReadBack() hand the data area to each
 * parameter's own conversion.
 */
#include "hostaccess/wire/TBsDescriptor.h"

#include "hostaccess/wire/FieldDescription.h"
#include "hostaccess/wire/WireError.h"

#include <limits>

using namespace Wire;

namespace {

// Any value outside the signed 16-bit range throws a range check instead of being narrowed
// silently.
qint16 checked16(int value)
{
    if (value < std::numeric_limits<qint16>::min() || value > std::numeric_limits<qint16>::max())
        throw WireError::rangeCheck();
    return qint16(value);
}

// Lengths must also be non-negative; a field cannot start past the largest offset.
qint16 checkedLength(int value)
{
    if (value < 0)
        throw WireError::rangeCheck();
    return checked16(value);
}

// The names of FindParm compare exactly, and a zero byte ends either of them.
bool sameName(QByteArrayView stored, QByteArrayView wanted)
{
    // Bytes past a view's end count as zero, so a shorter name matches a longer one only where the
    // longer one holds a zero byte. Only the first NameLength bytes are compared, so names that
    // differ only beyond them are equal.
    for (qsizetype i = 0; i < NameLength; ++i) {
        const char a = i < stored.size() ? stored[i] : '\0';
        const char b = i < wanted.size() ? wanted[i] : '\0';
        if (a != b)
            return false;
        if (a == '\0')
            return true;
    }
    return true;
}

} // namespace

TBsDescriptor::TBsDescriptor() = default;
TBsDescriptor::~TBsDescriptor() = default;

TBsParm *TBsDescriptor::append(const TBsParm &values)
{
    // The check is on the offset this parameter would take, before its own length is added.
    if (m_nextOffset > MaxFieldOffset)
        throw WireError::rangeCheck();
    // Each parameter lives in its own heap object, so the returned pointer and m_lastPlaced stay
    // valid as m_parms grows.
    auto parm = std::make_unique<TBsParm>(values);
    parm->iOffset = qint16(m_nextOffset);
    m_nextOffset += parm->iRmtLen;
    m_parms.push_back(std::move(parm));
    // Stamping with the current description count makes a parameter appended now count as carried
    // by the records.
    m_placedBy.push_back(m_descriptions);
    return m_parms.back().get();
}

TBsParm *TBsDescriptor::AddParm()
{
    return append(TBsParm());
}

TBsParm *TBsDescriptor::DefineParm(const QString &name, int lclType, int lclLen, void *lclBuf,
                                   int rmtType, int rmtLen, int usage)
{
    TBsParm values;
    values.iName = FieldDescription::paddedName(name);
    values.iLclType = checked16(lclType);
    values.iLclLen = checkedLength(lclLen);
    values.iLclBuf = lclBuf;
    values.iRmtType = checked16(rmtType);
    values.iRmtLen = checkedLength(rmtLen);
    values.iUsage = checked16(usage);
    values.SetConversion();
    return append(values);
}

TBsParm *TBsDescriptor::DefineParm(const QString &name, QString *variable, int rmtType,
                                   int rmtLen, int usage)
{
    // A QString has no size of its own, so the remote length serves as its local length too.
    return DefineParm(name, LocalString, rmtLen, variable, rmtType, rmtLen, usage);
}

TBsParm *TBsDescriptor::DefineParm(const QString &name, qint16 *variable, int rmtType,
                                   int rmtLen, int usage)
{
    return DefineParm(name, LocalShort, sizeof *variable, variable, rmtType, rmtLen, usage);
}

TBsParm *TBsDescriptor::DefineParm(const QString &name, qint32 *variable, int rmtType,
                                   int rmtLen, int usage)
{
    return DefineParm(name, LocalLong, sizeof *variable, variable, rmtType, rmtLen, usage);
}

TBsParm *TBsDescriptor::DefineParm(const QString &name, qint64 *variable, int rmtType,
                                   int rmtLen, int usage)
{
    return DefineParm(name, LocalLongLong, sizeof *variable, variable, rmtType, rmtLen, usage);
}

TBsParm *TBsDescriptor::Define(const QString &name, QString *variable, int length)
{
    return Define(name, LocalString, length, variable);
}

TBsParm *TBsDescriptor::Define(const QString &name, qint16 *variable)
{
    return Define(name, LocalShort, sizeof *variable, variable);
}

TBsParm *TBsDescriptor::Define(const QString &name, qint32 *variable)
{
    return Define(name, LocalLong, sizeof *variable, variable);
}

TBsParm *TBsDescriptor::Define(const QString &name, qint64 *variable)
{
    return Define(name, LocalLongLong, sizeof *variable, variable);
}

TBsParm *TBsDescriptor::Define(const QString &name, int lclType, int lclLen, void *lclBuf)
{
    TBsParm values;
    values.iName = FieldDescription::paddedName(name);
    values.iLclType = checked16(lclType);
    // The local length is checked against MaxMessageLength + 1 rather than 16 bits. This admits a
    // buffer one byte longer than the longest field, to hold its terminator.
    if (lclLen < 0 || lclLen > MaxMessageLength + 1)
        throw WireError::rangeCheck();
    values.iLclLen = lclLen;
    values.iLclBuf = lclBuf;
    values.iUsage = UsageOut;
    // Checking the field just described first lets a description that repeats a name bind a
    // variable to each copy, with one Define after each describeField. findByName() alone would
    // always return the first copy.
    const bool justDescribed = m_lastPlaced && sameName(m_lastPlaced->iName, values.iName);
    TBsParm *described = justDescribed ? m_lastPlaced : findByName(values.iName);
    if (!described) {
        // An unknown name gets a default remote length equal to its local length, which must then
        // also fit the narrower 16-bit range.
        checkedLength(lclLen); // the default remote length
        values.SetDefaultConversion();
        return append(values);
    }
    // A field described again and bound anew leaves its earlier variable out of the
    // records, as the fields the description leaves out.
    if (justDescribed && described->iLclBuf && described->iLclBuf != lclBuf && described->isReadBack())
        described->clearVariable();
    // The remote kind, length and offset set by the description stay as they are. Only the local
    // side and the usage change, and SetConversion() picks the code for the new pair.
    described->iLclType = values.iLclType;
    described->iLclLen = values.iLclLen;
    described->iLclBuf = lclBuf;
    described->iUsage = UsageOut;
    described->SetConversion();
    return described;
}

TBsParm *TBsDescriptor::FindParm(const QString &name) const
{
    // Compared in the stored form, blank padded, so that a trimmed name finds its field.
    return findByName(FieldDescription::paddedName(name));
}

TBsParm *TBsDescriptor::findByName(QByteArrayView name) const
{
    // Any parameter may match here, whether or not the current description placed it.
    const int index = indexByName(name, false);
    return index < 0 ? nullptr : m_parms[size_t(index)].get();
}

int TBsDescriptor::indexByName(QByteArrayView name, bool unplacedOnly) const
{
    for (size_t i = 0; i < m_parms.size(); ++i) {
        // With unplacedOnly, a parameter already stamped by the current description is skipped.
        // The second field of a repeated name in one description therefore goes to the second
        // parameter of that name, or to a new one.
        if ((!unplacedOnly || m_placedBy[i] != m_descriptions) && sameName(m_parms[i]->iName, name))
            return int(i);
    }
    return -1;
}

void TBsDescriptor::restartDescription()
{
    // Incrementing the counter makes every existing stamp stale at once, so no parameter is in the
    // records until describeField() places it again. Clearing m_lastPlaced keeps Define() from
    // binding to a field of the previous description.
    m_nextOffset = 0;
    ++m_descriptions;
    m_lastPlaced = nullptr;
}

TBsParm *TBsDescriptor::describeField(const QByteArray &paddedName, int rmtType, int rmtLen)
{
    // These checks run before anything is placed, so a failing field leaves the running offset
    // unchanged.
    if (rmtLen < 0 || m_nextOffset > MaxFieldOffset)
        throw WireError::invalidMessage(QStringLiteral("a record description past the largest record"));
    int index = indexByName(paddedName, true);
    if (index < 0) {
        TBsParm values;
        values.iName = FieldDescription::paddedName(QString::fromLatin1(paddedName));
        values.iUsage = UsageIn;
        append(values);
        index = parmCount() - 1;
    }
    // The stamp marks the parameter as placed, both for inRecords() and so that indexByName()
    // skips it for the rest of this description.
    m_placedBy[size_t(index)] = m_descriptions;
    TBsParm *parm = m_lastPlaced = m_parms[size_t(index)].get();
    parm->iRmtType = checked16(rmtType);
    parm->iRmtLen = checkedLength(rmtLen);
    // Offset and remote length are set here for found and appended fields alike, then the running
    // offset advances. Example: fields of lengths 10 and 4 land at offsets 0 and 10, leaving the
    // running offset at 14.
    parm->iOffset = qint16(m_nextOffset);
    parm->SetConversion();
    m_nextOffset += parm->iRmtLen;
    return parm;
}

QByteArray TBsDescriptor::encodeAll() const
{
    // The area starts zero-filled, so any bytes no parameter writes go out as zeros.
    QByteArray area(m_nextOffset, '\0');
    for (const auto &parm : m_parms)
        parm->NetConvert(area.data(), area.size());
    return area;
}

void TBsDescriptor::decodeReadBack(const char *area, qsizetype areaSize) const
{
    for (int i = 0; i < parmCount(); ++i) {
        const TBsParm &field = *parm(i);
        // Only read-back fields are touched; every other variable keeps its value.
        if (!field.isReadBack())
            continue;
        // A field the current description left out has its variable emptied, rather than keeping a
        // value from an earlier record or call.
        if (inRecords(i))
            field.Convert(area, areaSize);
        else
            field.clearVariable();
    }
}
