/*
 * Adds DB2 for i style scalar functions to a SQLite connection: registerAll takes the connection's
 * handle and, through add, registers each callback under a name and argument count. Most callbacks
 * give NULL when any argument is NULL, read arguments as UTF-8 text through textArg and hand text
 * back through resultText. DATE and TIME take host timestamps apart by position and send other
 * values to SQLite's own strftime, through a statement prepared on the calling connection. The
 * functions that read the clock or depend on strftime are registered as not deterministic.
 */
#include "hostsim/sql/SqlFunctions.h"

#include "hostsim/sql/SqliteConnection.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QString>

#include <sqlite3.h>

#include <cmath>

namespace {

// A NULL value reads as an empty string, so callers that must tell NULL apart check anyNull first.
QString textArg(sqlite3_value *value)
{
    return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_value_text(value)),
                             sqlite3_value_bytes(value));
}

void resultText(sqlite3_context *context, const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    // SQLITE_TRANSIENT makes SQLite copy the bytes, which it needs because `bytes` is gone once
    // this returns.
    sqlite3_result_text(context, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
}

bool anyNull(int argc, sqlite3_value **argv)
{
    for (int i = 0; i < argc; ++i) {
        if (sqlite3_value_type(argv[i]) == SQLITE_NULL)
            return true;
    }
    return false;
}

void currentTimestamp(sqlite3_context *context, int, sqlite3_value **)
{
    // The host form has six fraction digits: the clock's milliseconds, say 123, become 123000.
    resultText(context, QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd-hh.mm.ss.zzz000")));
}

void currentDate(sqlite3_context *context, int, sqlite3_value **)
{
    resultText(context, QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
}

void currentTime(sqlite3_context *context, int, sqlite3_value **)
{
    resultText(context, QTime::currentTime().toString(QStringLiteral("hh.mm.ss")));
}

// A text function of one argument; NULL gives NULL.
template <QString (*Transform)(const QString &)>
void textFunction(sqlite3_context *context, int argc, sqlite3_value **argv)
{
    if (anyNull(argc, argv)) {
        sqlite3_result_null(context);
        return;
    }
    resultText(context, Transform(textArg(argv[0])));
}

QString upper(const QString &text) { return text.toUpper(); }
QString lower(const QString &text) { return text.toLower(); }
QString strip(const QString &text) { return text.trimmed(); }
QString same(const QString &text) { return text; }

void concat(sqlite3_context *context, int argc, sqlite3_value **argv)
{
    if (anyNull(argc, argv)) {
        sqlite3_result_null(context);
        return;
    }
    QString text;
    for (int i = 0; i < argc; ++i)
        text += textArg(argv[i]);
    resultText(context, text);
}

void digits(sqlite3_context *context, int argc, sqlite3_value **argv)
{
    if (anyNull(argc, argv)) {
        sqlite3_result_null(context);
        return;
    }
    // The sign is dropped and the digits are padded to ten: -42 gives "0000000042". Longer numbers
    // are not cut.
    const qint64 value = std::llabs(sqlite3_value_int64(argv[0]));
    resultText(context, QString::number(value).rightJustified(10, u'0'));
}

void integer(sqlite3_context *context, int argc, sqlite3_value **argv)
{
    if (anyNull(argc, argv)) {
        sqlite3_result_null(context);
        return;
    }
    // The value is truncated toward zero: 3.9 gives 3, and -3.9 gives -3.
    sqlite3_result_int64(context, qint64(std::trunc(sqlite3_value_double(argv[0]))));
}

void decimal(sqlite3_context *context, int argc, sqlite3_value **argv)
{
    if (anyNull(argc, argv)) {
        sqlite3_result_null(context);
        return;
    }
    // Only the third argument (the scale) is used, and the second is ignored: DECIMAL(12.345, 5,
    // 2) gives factor 100, and trunc(1234.5) / 100 gives 12.34. Without a scale the value is
    // truncated to a whole number but kept as a double.
    const int scale = argc >= 3 ? sqlite3_value_int(argv[2]) : 0;
    const double factor = std::pow(10.0, scale);
    sqlite3_result_double(context, std::trunc(sqlite3_value_double(argv[0]) * factor) / factor);
}

void value(sqlite3_context *context, int argc, sqlite3_value **argv)
{
    // The first non-NULL argument is returned with its own type, and SQLite never checks the count
    // here. No arguments, or all NULL, give NULL.
    for (int i = 0; i < argc; ++i) {
        if (sqlite3_value_type(argv[i]) != SQLITE_NULL) {
            sqlite3_result_value(context, argv[i]);
            return;
        }
    }
    sqlite3_result_null(context);
}

// POSSTR(source, search) and LOCATE(search, source): 1-based position, 0 when absent.
template <int SourceArg>
void position(sqlite3_context *context, int argc, sqlite3_value **argv)
{
    if (anyNull(argc, argv)) {
        sqlite3_result_null(context);
        return;
    }
    // SourceArg picks which argument is searched, and 1 - SourceArg is the other one. For "abc"
    // and "c", indexOf gives 2, so the result is 3. When the text is absent, indexOf gives -1, so
    // the result is 0.
    const QString source = textArg(argv[SourceArg]);
    const QString search = textArg(argv[1 - SourceArg]);
    sqlite3_result_int64(context, source.indexOf(search) + 1);
}

// The value as SQLite's own strftime formats it; NULL when it cannot.
void nativeFormat(sqlite3_context *context, const char *format, sqlite3_value *value)
{
    sqlite3_stmt *statement = nullptr;
    sqlite3 *db = sqlite3_context_db_handle(context);
    // A new statement is prepared and finalized on each call. If preparing fails, the result is
    // NULL.
    if (sqlite3_prepare_v2(db, "SELECT strftime(?1, ?2)", -1, &statement, nullptr) != SQLITE_OK) {
        sqlite3_result_null(context);
        return;
    }
    sqlite3_bind_text(statement, 1, format, -1, SQLITE_STATIC);
    // The value is bound as it came, so strftime reads numbers as SQLite's date functions read
    // them.
    sqlite3_bind_value(statement, 2, value);
    if (sqlite3_step(statement) == SQLITE_ROW)
        sqlite3_result_value(context, sqlite3_column_value(statement, 0));
    else
        sqlite3_result_null(context);
    sqlite3_finalize(statement);
}

// A host timestamp: yyyy-mm-dd-hh.mm.ss, then the fraction.
bool isHostTimestamp(const QString &text)
{
    // A '9' stands for any digit, and every other character must match exactly. Text shorter than
    // 19 characters fails, and anything after the seconds is not checked.
    static const char form[] = "9999-99-99-99.99.99";
    if (text.size() < qsizetype(sizeof form) - 1)
        return false;
    for (qsizetype i = 0; i < qsizetype(sizeof form) - 1; ++i) {
        if (form[i] == '9' ? !text.at(i).isDigit() : text.at(i) != QLatin1Char(form[i]))
            return false;
    }
    return true;
}

// DATE and TIME read the host's timestamps (yyyy-mm-dd-hh.mm.ss.nnnnnn) as the host
// does; any other value as SQLite's date and time functions do.
template <bool Date>
void timestampPart(sqlite3_context *context, int argc, sqlite3_value **argv)
{
    if (anyNull(argc, argv)) {
        sqlite3_result_null(context);
        return;
    }
    const QString text = textArg(argv[0]);
    // A host timestamp keeps its own separators: the time part comes back as hh.mm.ss, while other
    // values come back as hh:mm:ss.
    if (isHostTimestamp(text))
        resultText(context, Date ? text.left(10) : text.mid(11, 8));
    else
        nativeFormat(context, Date ? "%Y-%m-%d" : "%H:%M:%S", argv[0]);
}

// A time (hh.mm.ss as TIME gives it, or hh:mm:ss) in the USA form hh:mm AM or PM;
// NULL for anything else.
void usaTime(sqlite3_context *context, int argc, sqlite3_value **argv)
{
    // A NULL argument becomes empty text, which fails the match and so gives NULL.
    const QString text = anyNull(argc, argv) ? QString() : textArg(argv[0]);
    static const QRegularExpression time(QStringLiteral("^(\\d\\d)[.:](\\d\\d)"));
    const QRegularExpressionMatch m = time.match(text);
    const int hour = m.hasMatch() ? m.captured(1).toInt() : -1;
    // Hour 24 is accepted: (24 + 11) % 12 + 1 gives 12, and 24 % 24 gives 0, so the result is
    // "12:mm AM". Hour 13 gives "01:mm PM", and hour 0 gives "12:mm AM".
    if (hour < 0 || hour > 24) {
        sqlite3_result_null(context);
        return;
    }
    resultText(context, QStringLiteral("%1:%2 %3")
                            .arg((hour + 11) % 12 + 1, 2, 10, QLatin1Char('0'))
                            .arg(m.captured(2), hour % 24 < 12 ? QStringLiteral("AM") : QStringLiteral("PM")));
}

using Function = void (*)(sqlite3_context *, int, sqlite3_value **);

void add(sqlite3 *db, const char *name, int argc, Function function, bool deterministic = true)
{
    // They only compute: views and defaults of the libraries may use them.
    const int flags = SQLITE_UTF8 | SQLITE_INNOCUOUS | (deterministic ? SQLITE_DETERMINISTIC : 0);
    sqlite3_create_function_v2(db, name, argc, flags, nullptr, function, nullptr, nullptr, nullptr);
}

} // namespace

void SqlFunctions::registerAll(SqliteConnection *connection)
{
    sqlite3 *db = connection->handle();
    add(db, "HS_TIMESTAMP", 0, currentTimestamp, false);
    add(db, "HS_DATE", 0, currentDate, false);
    add(db, "HS_TIME", 0, currentTime, false);
    add(db, "UCASE", 1, textFunction<upper>);
    add(db, "LCASE", 1, textFunction<lower>);
    add(db, "STRIP", 1, textFunction<strip>);
    add(db, "CHAR", 1, textFunction<same>);
    add(db, "VARCHAR", 1, textFunction<same>);
    // An argc of -1 takes any number of arguments. With no arguments, CONCAT gives empty text.
    add(db, "CONCAT", -1, concat);
    add(db, "DIGITS", 1, digits);
    add(db, "INT", 1, integer);
    add(db, "INTEGER", 1, integer);
    add(db, "DEC", -1, decimal);
    add(db, "DECIMAL", -1, decimal);
    add(db, "VALUE", -1, value);
    add(db, "POSSTR", 2, position<0>);
    add(db, "LOCATE", 2, position<1>);
    // With one argument, these take the place of SQLite's built-in date and time of that argument
    // count. SQLite's other forms stay its own.
    add(db, "DATE", 1, timestampPart<true>, false);
    add(db, "TIME", 1, timestampPart<false>, false);
    add(db, "HS_USA_TIME", 1, usaTime);
}
