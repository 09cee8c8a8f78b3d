#pragma once

#include "hostaccess/wire/TBsParm.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <memory>
#include <vector>

// The ordered parameters of a host call or the fields of its returned records. It owns
// its parameters; the caller owns the variables they point to, which must outlive
// every call that uses the descriptor.
// Invariant: a parameter's offset is the sum of the remote lengths of the parameters
// before it, and totalLength() is the sum of them all (for a read descriptor after a
// record description: the record length).
// Names: PascalCase ones are the system's own and kept as it names them; camelCase
// functions and m_ members are ours.
class TBsDescriptor
{
public:
    TBsDescriptor();
    ~TBsDescriptor();
    TBsDescriptor(const TBsDescriptor &) = delete;
    TBsDescriptor &operator=(const TBsDescriptor &) = delete;

    // Appends a parameter (a second one of the same name too). Every number must fit
    // 16 bits signed, else WireError (range check).
    TBsParm *DefineParm(const QString &name, int lclType, int lclLen, void *lclBuf,
                        int rmtType, int rmtLen, int usage);
    // Typed forms: the local kind and length follow from the variable. A QString's
    // local length is its field's length; a character array is a zero-terminated
    // string of its size.
    TBsParm *DefineParm(const QString &name, QString *variable, int rmtType, int rmtLen, int usage);
    TBsParm *DefineParm(const QString &name, qint16 *variable, int rmtType, int rmtLen, int usage);
    TBsParm *DefineParm(const QString &name, qint32 *variable, int rmtType, int rmtLen, int usage);
    TBsParm *DefineParm(const QString &name, qint64 *variable, int rmtType, int rmtLen, int usage);
    template<int Size>
    TBsParm *DefineParm(const QString &name, char (&variable)[Size], int rmtType, int rmtLen,
                        int usage)
    {
        return DefineParm(name, Wire::LocalCStr, Size, variable, rmtType, rmtLen, usage);
    }

    // Binds a variable to a field by name: the field just described when it has that
    // name (so that same-named fields of one description each get their own), else
    // the first of that name. A described field keeps its remote kind, length and
    // offset and becomes usage Out; an unknown name is appended with the default remote
    // kind of its local kind. A local length may reach 32768 (a CStr buffer for the
    // longest field); beyond that, or past 16 bits for an appended field, WireError.
    TBsParm *Define(const QString &name, int lclType, int lclLen, void *lclBuf);
    // Typed forms, as for DefineParm; a QString names the length of its field.
    TBsParm *Define(const QString &name, QString *variable, int length);
    TBsParm *Define(const QString &name, qint16 *variable);
    TBsParm *Define(const QString &name, qint32 *variable);
    TBsParm *Define(const QString &name, qint64 *variable);
    template<int Size>
    TBsParm *Define(const QString &name, char (&variable)[Size])
    {
        return Define(name, Wire::LocalCStr, Size, variable);
    }
    // The first parameter whose name equals the first 12 characters of name (case
    // matters; a zero byte ends either name); nullptr when none.
    TBsParm *FindParm(const QString &name) const;
    // Appends an empty parameter (kinds none, conversion 0) at the current total.
    TBsParm *AddParm();

    // A record description restarts the running offset at 0; describeField() then
    // places each described field (the first of its name that this description has
    // not placed yet, or one appended with usage In and no variable) at the running
    // offset, sets its remote kind and length, chooses its conversion again and
    // advances the offset. Fields that the description leaves out are not in its
    // records: decoding a record empties their variables. Throws WireError on a
    // negative length or an offset past the largest.
    void restartDescription();
    TBsParm *describeField(const QByteArray &paddedName, int rmtType, int rmtLen);
    // Whether the records being read carry the parameter: the current description
    // placed it, or no description came.
    bool inRecords(int index) const { return m_placedBy.at(size_t(index)) == m_descriptions; }

    int parmCount() const { return int(m_parms.size()); }
    int totalLength() const { return m_nextOffset; }
    TBsParm *parm(int index) const { return m_parms.at(size_t(index)).get(); }
    const std::vector<std::unique_ptr<TBsParm>> &parms() const { return m_parms; }

    // The data area of a request: totalLength() zero bytes with every parameter
    // encoded at its offset (whatever its usage). Throws WireError.
    QByteArray encodeAll() const;
    // Decodes every Out and InOut field of a data area or record into its variable
    // (emptied when the records do not carry it); an area shorter than a field it must
    // read throws WireError (invalid message).
    void decodeReadBack(const char *area, qsizetype areaSize) const;

private:
    // Appends a copy of values at the running offset and advances it.
    TBsParm *append(const TBsParm &values);
    TBsParm *findByName(QByteArrayView name) const;
    // The first parameter of that name, or of those the current description has not
    // placed; -1 when none.
    int indexByName(QByteArrayView name, bool unplacedOnly) const;

    std::vector<std::unique_ptr<TBsParm>> m_parms;
    std::vector<int> m_placedBy; // per parameter: the description that placed it
    int m_descriptions = 0;      // record descriptions begun
    TBsParm *m_lastPlaced = nullptr;
    int m_nextOffset = 0;
};
