/*
 * Rewrites collected SQL for explaining and assembles such statements into one script with a fixed
 * comment header.
 */
#include "usage/analysis/CollectedStatement.h"

QString CollectedStatement::prepare(const QString &statement)
{
    QString text = statement;
    // Example: "WHERE A = : HVAR" becomes "WHERE A =  ? VAR"; only the colon, space and H are
    // replaced.
    while (text.contains(QStringLiteral(": H")))
        text.replace(QStringLiteral(": H"), QStringLiteral(" ? "));
    const QString upper = text.toUpper();
    const int select = upper.indexOf(QStringLiteral("SELECT"));
    // "DECLARE C1 CURSOR FOR SELECT A" keeps " SELECT A"; the space before SELECT is removed by
    // trimmed(); text without SELECT is kept whole.
    if (upper.left(7) == QLatin1String("DECLARE") && select >= 0)
        text = text.mid(select - 1);
    return text.trimmed();
}

QByteArray CollectedStatement::script(const QStringList &statements)
{
    static const char *const header[] = {
        "/* ",
        "Enable IBM Visual Explain feature by clicking on \"Connection\" --> \"Connect to Server...\" ",
        "Start using IBM Visual Explain by simply highlighting the target SQL statement and doing one of "
        "the following: ",
        "1) click on \"VisualExplain\" --> \"Explain\" menu option ",
        "2) click a button with a \"Visual Explain Only\" screentip ",
        "3) type Ctrl+E ",
        "*/",
    };
    QByteArray out;
    // Header lines end with a bare line feed; after a blank line and a carriage return, line feed,
    // the statements use carriage return, line feed.
    for (const char *line : header)
        out += QByteArray(line) + '\n';
    out += '\n';
    out += "\r\n";
    for (const QString &statement : statements)
        out += prepare(statement).toUtf8() + ";\r\n\r\n";
    return out;
}
