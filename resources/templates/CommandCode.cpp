/*
 * Keeps the five command codes with their display names in one static table, in a fixed order.
 * codes() copies the codes out of that table once, on first call, and displayName looks a code up
 * in it, answering "Reports" with itself and any other unknown code with an empty string.
 * hasResourceControls tests its two codes directly, not through the table.
 */
#include "resources/templates/CommandCode.h"

namespace {

struct Command
{
    QString code;
    QString name;
};

const QList<Command> &commands()
{
    // Function-local static, built on first use; its order is the order codes() returns and the
    // validation accepts.
    static const QList<Command> list{
        {QStringLiteral("RUNQRY"), QStringLiteral("Run Query (RUNQRY)")},
        {QStringLiteral("OPNQRYF"), QStringLiteral("Open Query File (OPNQRYF)")},
        {QStringLiteral("IBMCA"), QStringLiteral("SQL Statements (ODBC/JDBC)")},
        {QStringLiteral("STRSQL"), QStringLiteral("Start SQL (STRSQL)")},
        {QStringLiteral("RUNSQLSTM"), QStringLiteral("Run SQL Statement (RUNSQLSTM)")},
    };
    return list;
}

const QString reports = QStringLiteral("Reports");

} // namespace

const QStringList &CommandCode::codes()
{
    static const QStringList list = [] {
        QStringList codes;
        for (const Command &command : commands())
            codes << command.code;
        return codes;
    }();
    return list;
}

QString CommandCode::displayName(const QString &code)
{
    if (code == reports)
        return reports;
    for (const Command &command : commands()) {
        if (command.code == code)
            return command.name;
    }
    return QString();
}

bool CommandCode::hasResourceControls(const QString &code)
{
    return code == QLatin1String("RUNQRY") || code == QLatin1String("OPNQRYF");
}
