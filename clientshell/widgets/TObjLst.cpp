#include "clientshell/widgets/TObjLst.h"

#include "clientshell/widgets/TBsObjCombo.h"
#include "hostaccess/HostText.h"
#include "hostaccess/TBsCall.h"
#include "hostaccess/wire/TBsDescriptor.h"
#include "platform/Dialogs.h"
#include "platform/UiThread.h"

#include <cstring>

TObjLst::TObjLst(TBsObjCombo *objCombo)
    : BsComm1(objCombo->System), ObjCombo(objCombo)
{
    // The picker reads the subtype it was loaded with; it is set here, where the
    // picker lives, not from the worker.
    if (objCombo->ObjectSubtype.isEmpty())
        objCombo->ObjectSubtype = QStringLiteral("*ALL");
    m_library = objCombo->LibraryName;
    m_type = objCombo->ObjectType;
    m_subtype = objCombo->ObjectSubtype;
}

void TObjLst::run()
{
    callHost();
}

void TObjLst::callHost()
{
    TBsDescriptor parms;
    parms.DefineParm(QStringLiteral("LIBRARY"), &m_library,
                     Wire::RemoteChar, NameLength, Wire::UsageIn);
    parms.DefineParm(QStringLiteral("OBJTYPE"), &m_type,
                     Wire::RemoteChar, NameLength, Wire::UsageIn);
    parms.DefineParm(QStringLiteral("OBJSUBTYPE"), &m_subtype,
                     Wire::RemoteChar, NameLength, Wire::UsageIn);
    TBsDescriptor hRead;
    hRead.Define(QStringLiteral("OBJECTNAME"), AObj);

    TBsCall BsCall(BsComm1);
    BsCall.setProgramName(QStringLiteral("YKLSTOBJ"));
    BsCall.setLibraryName(QStringLiteral("*LIBL"));
    BsCall.setParmDescriptor(&parms);
    BsCall.setReadDescriptor(&hRead);
    BsCall.OnDataAvailable = [this](TBsCall *) { ObjDataAvailable(); };
    BsCall.OnCallError = [this](TBsCall *, int, const QString &msg) { BsCall1CallError(msg); };
    BsCall.Call();
}

void TObjLst::ObjDataAvailable()
{
    UiThread::run([this] { AddData(); });
}

// Runs on the user-interface thread while the worker waits, so AObj holds still.
void TObjLst::AddData()
{
    if (!ObjCombo)
        return;
    const QByteArrayView name(AObj, qsizetype(strnlen(AObj, sizeof AObj)));
    ObjCombo->appendObject(QString::fromLatin1(trimmedHostBytes(name)));
}

void TObjLst::BsCall1CallError(const QString &msg)
{
    msgtext = msg;
    UiThread::run([this] { ShowError(); });
}

// The box lifts the input filter only while it is up; the rest of the load stays
// behind it.
void TObjLst::ShowError()
{
    Dialogs::showMessage(msgtext);
}
