/*
 * Helpers shared by host program handlers: reading a text parameter cut to a length, and passing
 * statement results or errors back to the call. `runStatement` feeds SqlRunner's rows into a
 * RowSender, which is bounded by the configured held-row bytes, and turns a failure into a server
 * message.
 */
#include "hostsim/handlers/CallHelpers.h"

#include "hostsim/handlers/RowSender.h"
#include "hostsim/server/HostContext.h"
#include "hostsim/server/HostSession.h"
#include "hostsim/server/ProgramCall.h"

#include <limits>

QString CallHelpers::lengthBoundText(const ProgramCall &call, const QStringList &textNames,
                                     const QString &lengthName)
{
    QString text;
    for (const QString &name : textNames) {
        // The first parameter present wins, even when its text is empty.
        if (call.hasParameter(name)) {
            text = call.text(name);
            break;
        }
    }
    bool ok = false;
    const qint64 length = call.number(lengthName, &ok);
    // The length only shortens the text: "ABCDEF" with 3 gives "ABC", while 0, a negative or an
    // unreadable length leaves it whole.
    if (ok && length > 0 && length < text.size())
        text.truncate(length);
    return text;
}

int CallHelpers::rowLimit(const ProgramCall &call)
{
    const qint64 limit = call.number(QStringLiteral("ROWLIMIT"));
    // A limit of 5000000000 does not fit an int, so it is turned into 0.
    return limit > 0 && limit <= std::numeric_limits<int>::max() ? int(limit) : 0;
}

void CallHelpers::sendMessage(ProgramCall &call, const HostMessage &message)
{
    call.sendServerMessage(message.id, message.text);
}

void CallHelpers::runStatement(ProgramCall &call, HostSession &session, const QString &statement,
                               SqlRunner::Commit commit, std::optional<int> rowLimit)
{
    SqlRunner &sql = session.sql();
    RowSender rows(call, session.context().settings().maxHeldRowBytes, session.context().heldRows());
    HostMessage error;
    // Without a row limit, an empty sink is passed, so no rows reach the call. On failure,
    // `finish` is skipped and only the message is sent.
    if (!sql.run(statement, commit, rowLimit.value_or(0), rowLimit ? rows.sink() : RowSink{}, &error)) {
        sendMessage(call, error);
        return;
    }
    rows.finish();
}

void CallHelpers::sendRows(ProgramCall &call, const QList<FieldDescription> &fields, const QList<QStringList> &rows)
{
    call.describe(fields);
    for (const QStringList &row : rows)
        call.addRecord(row);
}
