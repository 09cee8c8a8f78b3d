/*
 * Lists catalogue objects. It builds an ObjectCatalogue over the session's SQL connection, library
 * list and storage, and filters it by LIBRARY, OBJTYPE and OBJSUBTYPE. Each object is then sent as
 * a record of five Char fields.
 */
#include "hostsim/handlers/ListObjectsProgram.h"

#include "hostsim/catalogue/ObjectCatalogue.h"
#include "hostsim/handlers/CallHelpers.h"
#include "hostsim/server/HostContext.h"
#include "hostsim/server/HostSession.h"
#include "hostsim/server/ProgramCall.h"

void ListObjectsProgram::run(ProgramCall &call, HostSession &session)
{
    const ObjectCatalogue catalogue(session.sql().connection(), session.sql().libraries(),
                                    session.context().storage());
    QList<QStringList> rows;
    // The three parameters are passed as the call gives them, untrimmed; the catalogue decides
    // what blank or special values select.
    for (const HostObject &object : catalogue.list(call.text(QStringLiteral("LIBRARY")),
                                                   call.text(QStringLiteral("OBJTYPE")),
                                                   call.text(QStringLiteral("OBJSUBTYPE"))))
        rows << QStringList{object.name, object.text, object.type, object.attribute, object.library};
    CallHelpers::sendRows(call,
                          {FieldDescription(QStringLiteral("OBJECTNAME"), Wire::RemoteChar, 10),
                           FieldDescription(QStringLiteral("OBJECTDESC"), Wire::RemoteChar, 50),
                           FieldDescription(QStringLiteral("OBJECTTYPE"), Wire::RemoteChar, 10),
                           FieldDescription(QStringLiteral("OBJECTATTR"), Wire::RemoteChar, 10),
                           FieldDescription(QStringLiteral("OBJECTLIB"), Wire::RemoteChar, 10)},
                          rows);
}
