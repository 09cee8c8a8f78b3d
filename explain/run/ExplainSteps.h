#pragma once

#include "explain/run/ExplainOptions.h"

#include <QString>
#include <QStringList>

#include <optional>

// What an explain sends to the host and how it reads the user's text: pure rules,
// so that they can be checked without a host.
namespace ExplainSteps {

// The words typed in place of a statement that switch the window instead.
enum class CommandWord { None, ShowLog, HideLog, ShowTime, HideTime, Ignored };
CommandWord commandWord(const QString &text);

// The statement: the text without leading and trailing blanks and control characters.
QString statementText(const QString &text);
// The text without its comments ("--" to the end of the line, "/* */"), where they stand
// outside literals and delimited names: the host is sent the statement alone, and what
// kind of statement it is shows only without them. A line comment leaves its line break,
// a bracketed one a blank, so that no two words run together.
QString withoutComments(const QString &text);
// As sent: carriage returns, line feeds and a final semicolon become blanks.
QString sentText(const QString &statement);
// The longest statement YKEXPLAIN takes, as sent; and what is said of a longer one,
// before anything is sent.
constexpr int MaxStatementLength = 28000;
QString tooLong(qsizetype length);
// What is said of a statement holding a character that the host's one-byte character set
// lacks, which would reach it as "?", before anything is sent; empty when there is none.
QString foreignCharacter(const QString &statement);
// Whether the statement only reads (a query); the others are confirmed first.
bool isQuery(const QString &statement);

// The commands that prepare the job before YKEXPLAIN, in order.
QStringList prepareCommands(const ExplainOptions &options, const QString &as400Version);
// The commands that end the explain.
QStringList finishCommands();
// YKEXPLAIN's OPTIONS: copy data, isolation, blocking and naming codes.
QString optionsCode(const ExplainOptions &options);

// CHGLIBL when the window's list differs from the one last set and is not *DEFAULT.
std::optional<QString> libraryListCommand(const QString &libList, const QString &curLibList,
                                          const QString &programLibrary, const QString &dataLibrary);

// The monitor records of the explain, read back after it.
QString monitorSelect();

} // namespace ExplainSteps
