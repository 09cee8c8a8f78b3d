/*
 * Helpers around one explain run. They recognise the window's own command words, trim a statement
 * and strip its comments, flatten it to one line, and refuse it when it is too long or holds
 * characters above Latin-1. prepareCommands builds the host commands sent before the statement:
 * query attributes, the SETINI settings, and STRDBMON writing to QTEMP/YKXPLAIN. monitorSelect
 * reads that file back, and finishCommands restores the system values and ends the monitor.
 */
#include "explain/run/ExplainSteps.h"

#include <QRegularExpression>

namespace ExplainSteps {

CommandWord commandWord(const QString &text)
{
    // The whole text is compared in upper case, so "show log" gives ShowLog, but "show  log" with
    // two spaces gives None.
    const QString word = text.toUpper();
    if (word == QLatin1String("SHOW LOG"))
        return CommandWord::ShowLog;
    if (word == QLatin1String("HIDE LOG"))
        return CommandWord::HideLog;
    if (word == QLatin1String("SHOW TIME"))
        return CommandWord::ShowTime;
    if (word == QLatin1String("HIDE TIME"))
        return CommandWord::HideTime;
    if (word == QLatin1String("3") || word == QLatin1String("4") || word == QLatin1String("5"))
        return CommandWord::Ignored;
    return CommandWord::None;
}

QString statementText(const QString &text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    // Every character at or below the space is trimmed, control characters included: "  \tSELECT
    // 1;\n" gives "SELECT 1;".
    while (start < end && text.at(start) <= u' ')
        ++start;
    while (end > start && text.at(end - 1) <= u' ')
        --end;
    return text.mid(start, end - start);
}

namespace {

// Where the literal or delimited name starting at `start` ends, just past its closing
// delimiter; a doubled delimiter inside stands for itself.
qsizetype literalEnd(const QString &text, qsizetype start)
{
    // The character at start must be the delimiter. For "'it''s'" from 0, the quote found at 3 is
    // doubled, so the search goes on from 5, finds 6 and returns 7. An unclosed literal runs to
    // the end.
    const QChar delimiter = text.at(start);
    qsizetype at = start + 1;
    for (;;) {
        at = text.indexOf(delimiter, at);
        if (at < 0)
            return text.size();
        if (at + 1 < text.size() && text.at(at + 1) == delimiter) {
            at += 2;
            continue;
        }
        return at + 1;
    }
}

} // namespace

QString withoutComments(const QString &text)
{
    QString result;
    result.reserve(text.size());
    qsizetype i = 0;
    while (i < text.size()) {
        const QChar c = text.at(i);
        const QChar next = i + 1 < text.size() ? text.at(i + 1) : QChar();
        if (c == u'\'' || c == u'"') {
            const qsizetype end = literalEnd(text, i);
            result += QStringView(text).mid(i, end - i);
            i = end;
        } else if (c == u'-' && next == u'-') {
            // The line ending itself is kept, so the lines around a line comment stay apart.
            while (i < text.size() && text.at(i) != u'\n' && text.at(i) != u'\r')
                ++i;
        } else if (c == u'/' && next == u'*') {
            const qsizetype end = text.indexOf(QStringLiteral("*/"), i + 2);
            i = end < 0 ? text.size() : end + 2;
            result += u' ';
        } else {
            result += c;
            ++i;
        }
    }
    return result;
}

QString sentText(const QString &statement)
{
    QString text = statement;
    // CR and LF each become a space, so the length is unchanged and CRLF turns into two spaces.
    // Only a ';' that is the very last character is blanked: "SELECT 1; " is left as it is.
    text.replace(u'\r', u' ').replace(u'\n', u' ');
    if (text.endsWith(u';'))
        text[text.size() - 1] = u' ';
    return text;
}

QString tooLong(qsizetype length)
{
    return QStringLiteral("The statement is %1 characters long; an explain takes at most %2. Nothing was sent.")
        .arg(length)
        .arg(MaxStatementLength);
}

QString foreignCharacter(const QString &statement)
{
    for (qsizetype at = 0; at < statement.size(); ++at) {
        // Any UTF-16 unit above 0xFF is refused. A surrogate pair is shown whole, and the position
        // counts from one: in "SELECT '€'" the € is reported at position 9.
        if (statement.at(at).unicode() <= 0xFF)
            continue;
        const qsizetype length = statement.at(at).isHighSurrogate() && at + 1 < statement.size() ? 2 : 1;
        return QStringLiteral("The statement holds the character %1 at position %2, which the AS/400 cannot take. "
                              "Nothing was sent.")
            .arg(statement.mid(at, length))
            .arg(at + 1);
    }
    return QString();
}

bool isQuery(const QString &statement)
{
    // Leading spaces and opening parentheses are allowed, so "(( select" matches. The \b keeps
    // "SELECTED" from matching.
    static const QRegularExpression query(QStringLiteral("^\\s*\\(*\\s*(SELECT|WITH|VALUES)\\b"),
                                          QRegularExpression::CaseInsensitiveOption);
    return query.match(statement).hasMatch();
}

QStringList prepareCommands(const ExplainOptions &options, const QString &as400Version)
{
    const QString setini = QStringLiteral("SETINI LIBRARY(*DEFAULT) SETTING(%1) VALUE(%2)");
    // The time limit is lifted first so that the SETINI commands are not cut short. The real limit
    // is set after them.
    QStringList commands{QStringLiteral("CHGQRYA QRYTIMLMT(*NOMAX)")};
    // Older hosts know no query options settings: empty values would be refused.
    if (ExplainOptions::hasSettings(as400Version)) {
        for (const auto &[setting, value] : options.settingValues())
            commands << setini.arg(setting, value);
    }
    // The user's own setting is sent whatever the host level.
    if (!options.settingUdt.isEmpty() || !options.valueUdt.isEmpty())
        commands << setini.arg(options.settingUdt, options.valueUdt);
    // The limit is entered in minutes and sent in seconds: QueryLimit "5" gives QRYTIMLMT(300).
    // Text that is not a number converts to 0, so check should run first.
    QString limit = options.Estimate
                        ? QStringLiteral("CHGQRYA QRYTIMLMT(%1) ").arg(options.QueryLimit.toLongLong() * 60)
                        : QStringLiteral("CHGQRYA QRYTIMLMT(*NOMAX) ");
    limit += options.Parallel == QLatin1String("*NBRTASKS")
                 ? QStringLiteral("DEGREE(*NBRTASKS %1) ").arg(options.Tasks)
                 : QStringLiteral("DEGREE(%1) ").arg(options.Parallel);
    limit += ExplainOptions::hasSettings(as400Version) ? QStringLiteral(" QRYOPTLIB(QTEMP)") : QStringLiteral(" ");
    commands << limit
             << QStringLiteral("STRDBMON OUTFILE(QTEMP/YKXPLAIN) OUTMBR(*FIRST *REPLACE) JOB(*) TYPE(*DETAIL) FRCRCD(1)");
    return commands;
}

QStringList finishCommands()
{
    // Undoes prepareCommands: the attributes go back to their system values and the monitor is
    // ended.
    return {QStringLiteral("CHGQRYA QRYTIMLMT(*SYSVAL) DEGREE(*SYSVAL)"), QStringLiteral("ENDDBMON JOB(*)")};
}

QString optionsCode(const ExplainOptions &options)
{
    // Three trimmed codes followed by the naming choice plus one: the defaults "3", "4", "3" and
    // SqlNaming "0" give "3431".
    return options.Alwcpydta.trimmed() + options.Commit.trimmed() + options.AlwBlk.trimmed()
           + QString::number(options.SqlNaming.trimmed().toInt() + 1);
}

std::optional<QString> libraryListCommand(const QString &libList, const QString &curLibList,
                                          const QString &programLibrary, const QString &dataLibrary)
{
    // No command when the list is unchanged or "*DEFAULT". Otherwise "A B" gives "CHGLIBL LIBL(A B
    // QTEMP prog data)", with the program and data libraries after QTEMP.
    if (libList == curLibList || libList == QLatin1String("*DEFAULT"))
        return std::nullopt;
    return QStringLiteral("CHGLIBL LIBL(%1 QTEMP %2 %3)").arg(libList, programLibrary, dataLibrary);
}

QString monitorSelect()
{
    // Reads the monitor file that STRDBMON filled, in QQTIME order. One record id is left out, and
    // QQEPT2 is computed as QQETIM minus QQSTIM.
    return QStringLiteral(
        "SELECT QQRID, QQTIME, QQJFLD, QQRDBN, QQSYS, QQJOB, QQUSER, QQJNUM, QQUCNT, QQUDEF, QQSTN, QQQDTN, QQQDTL, "
        "QQMATN, QQMATL, QQTLN, QQTFN, QQTMN, QQPTLN, QQPTFN, QQPTMN, QQILNM, QQIFNM, QQIMNM, QQNTNM, QQNLNM, "
        "QQSTIM, QQETIM, QQKP, QQKS, QQTOTR, QQTMPR, QQJNP, QQEPT, QQDSS, QQIDXA, QQORDG, QQGRPG, QQJNG, QQUNIN, "
        "QQSUBQ, QQHSTV, QQRCDS, QQRCOD, QQRSS, QQREST, QQRIDX, QQFKEY, QQKSEL, QQAJN, QQIDXD, QQC11, QQC12, "
        "QQC13, QQC14, QQC15, QQC16, QQC18, QQC21, QQC22, QQC23, QQI1, QQI2, QQI3, QQI4, QQI5, QQI6, QQI7, QQI8, "
        "QQI9, QQIA, QQF1, QQF2, QQF3, QQC61, QQC81, QQC82, QQC83, QQC84, QQC101, QQC102, QQC103, QQC104, QQC105, "
        "QQC106, QQC181, QQC182, QQC183, QQC301, QQC302, QQC303, QQ1000, QQTIM1, QQTIM2, (QQETIM - QQSTIM) AS "
        "QQEPT2 FROM QTEMP/ykxplain WHERE QQRID <> 5002 ORDER BY QQTIME");
}

} // namespace ExplainSteps
