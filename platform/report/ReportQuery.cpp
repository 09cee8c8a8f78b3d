#include "platform/report/ReportQuery.h"

#include "platform/report/OdbcValues.h"
#include "platform/report/ReportBlockFetch.h"

#include <QDateTime>
#include <QList>

#include <sql.h>
#include <sqlext.h>
#include <sqlite3.h>

#include <array>
#include <optional>
#include <utility>

namespace {

// The SQLite ODBC driver asks for every value's type and text and allocates a copy of
// it. SQLite's memory statistics take a mutex of the whole process on every allocation
// and every free, and nothing in the programs reads them; each connection's own mutex
// is taken on every call, and every connection of the programs is used by one thread
// at a time (ours are opened without it already). Both can only be left off before
// SQLite's first use in the process, hence at load, before any thread runs.
const bool sqliteMutexesLeftOff = sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0) == SQLITE_OK
                                  && sqlite3_config(SQLITE_CONFIG_MULTITHREAD) == SQLITE_OK;

// Qt's drivers and ours put the log-on values into the driver's connect text; a value
// holding one of these would change what that text means.
bool fitsConnectText(const QString &value)
{
    return !value.contains(u';') && !value.contains(u'{') && !value.contains(u'}');
}

const SQLWCHAR *wide(const QString &text)
{
    static_assert(sizeof(SQLWCHAR) == sizeof(char16_t));
    return reinterpret_cast<const SQLWCHAR *>(text.utf16());
}

QString fromWide(const SQLWCHAR *text, qsizetype length)
{
    return QString::fromUtf16(reinterpret_cast<const char16_t *>(text), length);
}

// One ODBC handle, freed with its owner.
class Handle
{
public:
    Handle(SQLSMALLINT type, SQLHANDLE parent)
        : m_type(type)
    {
        if (!SQL_SUCCEEDED(SQLAllocHandle(type, parent, &m_handle)))
            m_handle = SQL_NULL_HANDLE;
    }
    ~Handle()
    {
        if (m_handle != SQL_NULL_HANDLE)
            SQLFreeHandle(m_type, m_handle);
    }
    Handle(const Handle &) = delete;
    Handle &operator=(const Handle &) = delete;

    SQLHANDLE get() const { return m_handle; }
    bool isValid() const { return m_handle != SQL_NULL_HANDLE; }

    // What the driver and the driver manager said of the last call, one message after
    // the other.
    QString diagnostics() const
    {
        QStringList messages;
        std::array<SQLWCHAR, SQL_SQLSTATE_SIZE + 1> state{};
        std::array<SQLWCHAR, 1024> text{};
        SQLINTEGER native = 0;
        SQLSMALLINT length = 0;
        for (SQLSMALLINT record = 1; SQL_SUCCEEDED(SQLGetDiagRecW(m_type, m_handle, record, state.data(), &native,
                                                                   text.data(), SQLSMALLINT(text.size()), &length));
             ++record) {
            messages << fromWide(text.data(), std::min<qsizetype>(length, qsizetype(text.size()) - 1)).trimmed();
        }
        return messages.join(u' ');
    }

private:
    SQLSMALLINT m_type;
    SQLHANDLE m_handle = SQL_NULL_HANDLE;
};

// A result column: its name and the kind of value it is read as, chosen from its SQL
// type as Qt's ODBC driver chooses, so that a report shows the values it always did.
struct Column
{
    QString name;
    ReportBlockFetch::Column read;
};

QMetaType valueType(SQLSMALLINT sqlType, bool isUnsigned)
{
    switch (sqlType) {
    case SQL_DECIMAL:
    case SQL_NUMERIC:
    case SQL_REAL:
    case SQL_FLOAT:
    case SQL_DOUBLE:
        return QMetaType::fromType<double>();
    case SQL_SMALLINT:
    case SQL_INTEGER:
    case SQL_BIT:
        return isUnsigned ? QMetaType::fromType<uint>() : QMetaType::fromType<int>();
    case SQL_TINYINT:
        return QMetaType::fromType<uint>();
    case SQL_BIGINT:
        return isUnsigned ? QMetaType::fromType<qulonglong>() : QMetaType::fromType<qlonglong>();
    case SQL_BINARY:
    case SQL_VARBINARY:
    case SQL_LONGVARBINARY:
        return QMetaType::fromType<QByteArray>();
    case SQL_DATE:
    case SQL_TYPE_DATE:
        return QMetaType::fromType<QDate>();
    case SQL_TIME:
    case SQL_TYPE_TIME:
        return QMetaType::fromType<QTime>();
    case SQL_TIMESTAMP:
    case SQL_TYPE_TIMESTAMP:
        return QMetaType::fromType<QDateTime>();
    case SQL_WCHAR:
    case SQL_WVARCHAR:
    case SQL_WLONGVARCHAR:
    case SQL_CHAR:
    case SQL_VARCHAR:
    case SQL_GUID:
    case SQL_LONGVARCHAR:
        return QMetaType::fromType<QString>();
    default:
        break;
    }
    return QMetaType::fromType<QByteArray>();
}

// Reads the rows of an executed statement, value by value.
class RowReader
{
public:
    explicit RowReader(SQLHSTMT statement)
        : m_statement(statement)
    {
    }

    bool describe(QList<Column> *columns) const
    {
        SQLSMALLINT count = 0;
        if (!SQL_SUCCEEDED(SQLNumResultCols(m_statement, &count)))
            return false;
        for (SQLUSMALLINT i = 1; i <= SQLUSMALLINT(count); ++i) {
            std::array<SQLWCHAR, 256> name{};
            SQLSMALLINT nameLength = 0;
            SQLSMALLINT sqlType = 0;
            SQLULEN size = 0;
            SQLSMALLINT decimals = 0;
            SQLSMALLINT nullable = 0;
            if (!SQL_SUCCEEDED(SQLDescribeColW(m_statement, i, name.data(), SQLSMALLINT(name.size()), &nameLength,
                                               &sqlType, &size, &decimals, &nullable)))
                return false;
            SQLLEN isUnsigned = SQL_FALSE;
            SQLColAttributeW(m_statement, i, SQL_DESC_UNSIGNED, nullptr, 0, nullptr, &isUnsigned);
            columns->append({fromWide(name.data(), std::min<qsizetype>(nameLength, qsizetype(name.size()) - 1)),
                             {valueType(sqlType, isUnsigned == SQL_TRUE), size}});
        }
        return true;
    }

    // Reads the value into the next place of the last row of `rows`.
    void read(SQLUSMALLINT column, QMetaType type, ReportRows &rows)
    {
        switch (type.id()) {
        case QMetaType::Int:
            return number<SQLINTEGER, int>(column, SQL_C_SLONG, rows);
        case QMetaType::UInt:
            return number<SQLUINTEGER, uint>(column, SQL_C_ULONG, rows);
        case QMetaType::LongLong:
            return number<SQLBIGINT, qlonglong>(column, SQL_C_SBIGINT, rows);
        case QMetaType::ULongLong:
            return number<SQLUBIGINT, qulonglong>(column, SQL_C_UBIGINT, rows);
        case QMetaType::Double:
            return number<SQLDOUBLE, double>(column, SQL_C_DOUBLE, rows);
        case QMetaType::QDate:
            return rows.addValue(date(column));
        case QMetaType::QTime:
            return rows.addValue(time(column));
        case QMetaType::QDateTime:
            return rows.addValue(timestamp(column));
        case QMetaType::QString:
            return text(column, rows);
        default:
            break;
        }
        rows.addValue(bytes(column));
    }

private:
    // A value of a fixed size; none when it is null (or cannot be read).
    template<typename Stored>
    std::optional<Stored> fixed(SQLUSMALLINT column, SQLSMALLINT cType)
    {
        Stored stored{};
        SQLLEN indicator = 0;
        const SQLRETURN r = SQLGetData(m_statement, column, cType, &stored, sizeof stored, &indicator);
        if (!SQL_SUCCEEDED(r) || indicator == SQL_NULL_DATA)
            return std::nullopt;
        return stored;
    }

    // A number; a null one is a null of its kind.
    template<typename Stored, typename Value>
    void number(SQLUSMALLINT column, SQLSMALLINT cType, ReportRows &rows)
    {
        const std::optional<Stored> stored = fixed<Stored>(column, cType);
        stored ? rows.addNumber(Value(*stored)) : rows.addNull(QMetaType::fromType<Value>());
    }

    // A value of another kind; a null one is a null of its kind.
    template<typename Stored, typename Value, typename Make>
    QVariant made(SQLUSMALLINT column, SQLSMALLINT cType, Make make)
    {
        const std::optional<Stored> stored = fixed<Stored>(column, cType);
        return stored ? QVariant::fromValue(make(*stored)) : QVariant(QMetaType::fromType<Value>());
    }

    QVariant date(SQLUSMALLINT column)
    {
        return made<DATE_STRUCT, QDate>(column, SQL_C_DATE, OdbcValues::dateOf);
    }

    QVariant time(SQLUSMALLINT column)
    {
        return made<TIME_STRUCT, QTime>(column, SQL_C_TIME, OdbcValues::timeOf);
    }

    QVariant timestamp(SQLUSMALLINT column)
    {
        return made<TIMESTAMP_STRUCT, QDateTime>(column, SQL_C_TIMESTAMP, OdbcValues::timestampOf);
    }

    // Read a piece at a time: a value longer than the buffer comes in parts.
    void text(SQLUSMALLINT column, ReportRows &rows)
    {
        bool started = false;
        for (;;) {
            SQLLEN indicator = 0;
            const SQLRETURN r = SQLGetData(m_statement, column, SQL_C_WCHAR, m_wide.data(),
                                           SQLLEN(m_wide.size() * sizeof(SQLWCHAR)), &indicator);
            if (r == SQL_NO_DATA || !SQL_SUCCEEDED(r))
                break;
            if (indicator == SQL_NULL_DATA) {
                if (!started)
                    rows.addNull(QMetaType()); // as Qt's driver gives a null text
                return;
            }
            const qsizetype room = qsizetype(m_wide.size()) - 1; // the last for the terminator
            const qsizetype got = indicator == SQL_NO_TOTAL ? room
                                                            : std::min<qsizetype>(indicator / qsizetype(sizeof(SQLWCHAR)), room);
            const QStringView piece(reinterpret_cast<const char16_t *>(m_wide.data()), got);
            started ? rows.extendText(piece) : rows.addText(piece);
            started = true;
            if (r == SQL_SUCCESS)
                break;
        }
        if (!started)
            rows.addText(QStringView());
    }

    QVariant bytes(SQLUSMALLINT column)
    {
        QByteArray value;
        for (;;) {
            SQLLEN indicator = 0;
            const SQLRETURN r = SQLGetData(m_statement, column, SQL_C_BINARY, m_binary.data(), SQLLEN(m_binary.size()),
                                           &indicator);
            if (r == SQL_NO_DATA || !SQL_SUCCEEDED(r))
                break;
            if (indicator == SQL_NULL_DATA)
                return QVariant(QMetaType::fromType<QByteArray>());
            const qsizetype got = indicator == SQL_NO_TOTAL ? qsizetype(m_binary.size())
                                                            : std::min<qsizetype>(indicator, qsizetype(m_binary.size()));
            value.append(m_binary.data(), got);
            if (r == SQL_SUCCESS)
                break;
        }
        return value;
    }

    SQLHSTMT m_statement;
    std::array<SQLWCHAR, 512> m_wide{};
    std::array<char, 1024> m_binary{};
};

bool execute(const Handle &statement, const QString &text)
{
    return SQL_SUCCEEDED(SQLExecDirectW(statement.get(), const_cast<SQLWCHAR *>(wide(text)), SQL_NTS));
}

QString readValueByValue(const Handle &statement, const QList<Column> &columns, int rowLimit, ReportRows &rows)
{
    RowReader reader(statement.get());
    for (;;) {
        if (rowLimit > 0 && rows.size() >= rowLimit)
            return QString();
        const SQLRETURN fetched = SQLFetch(statement.get());
        if (fetched == SQL_NO_DATA)
            return QString();
        if (!SQL_SUCCEEDED(fetched))
            return QStringLiteral("The report's rows could not be read: %1").arg(statement.diagnostics());
        rows.startRow();
        for (qsizetype i = 0; i < columns.size(); ++i)
            reader.read(SQLUSMALLINT(i + 1), columns.at(i).read.type, rows);
    }
}

// Blocks of rows first, with texts of one byte a character; where a text is not ASCII,
// the statement runs again and is read in blocks with UTF-16 texts; where a value does
// not come whole that way, it runs again and is read value by value, each value in as
// many pieces as it takes.
QString readRows(const Handle &statement, const QString &text, int rowLimit, ReportData *data)
{
    const auto failed = [&statement] {
        return QStringLiteral("The report's query failed: %1").arg(statement.diagnostics());
    };
    if (!execute(statement, text))
        return failed();
    QList<Column> columns;
    if (!RowReader(statement.get()).describe(&columns))
        return failed();
    for (const Column &column : std::as_const(columns))
        data->columns << column.name;
    QList<ReportBlockFetch::Column> bound;
    for (const Column &column : std::as_const(columns))
        bound << column.read;
    const auto again = [&] {
        data->rows = ReportRows();
        SQLFreeStmt(statement.get(), SQL_CLOSE);
        return execute(statement, text);
    };
    using Fetch = ReportBlockFetch;
    Fetch::Outcome outcome = Fetch(statement.get(), bound, Fetch::Texts::Ascii).read(rowLimit, data->rows);
    if (outcome == Fetch::Outcome::NotAscii) {
        if (!again())
            return failed();
        outcome = Fetch(statement.get(), bound, Fetch::Texts::Utf16).read(rowLimit, data->rows);
    }
    if (outcome == Fetch::Outcome::Read)
        return QString();
    if (!again())
        return failed();
    return readValueByValue(statement, columns, rowLimit, data->rows);
}

} // namespace

QString ReportQuery::run(const LogOn &logOn, const QString &statement, int rowLimit,
                         ReportData *data)
{
    if (logOn.dataSource.isEmpty())
        return QStringLiteral("No ODBC data source is set for reports.");
    if (!fitsConnectText(logOn.dataSource) || !fitsConnectText(logOn.user)
        || !fitsConnectText(logOn.password)) {
        return QStringLiteral("The data source, user or password holds a character the ODBC "
                              "driver cannot take (; { or }).");
    }
    const Handle environment(SQL_HANDLE_ENV, SQL_NULL_HANDLE);
    if (!environment.isValid()
        || !SQL_SUCCEEDED(SQLSetEnvAttr(environment.get(), SQL_ATTR_ODBC_VERSION, SQLPOINTER(SQL_OV_ODBC3), 0)))
        return QStringLiteral("Cannot log on to the ODBC data source %1: the ODBC driver manager cannot be used.")
            .arg(logOn.dataSource);
    const Handle connection(SQL_HANDLE_DBC, environment.get());
    QString connect = QStringLiteral("DSN=") + logOn.dataSource;
    if (!logOn.user.isEmpty())
        connect += QStringLiteral(";UID=") + logOn.user;
    if (!logOn.password.isEmpty())
        connect += QStringLiteral(";PWD=") + logOn.password;
    SQLSMALLINT connectedLength = 0;
    if (!connection.isValid()
        || !SQL_SUCCEEDED(SQLDriverConnectW(connection.get(), nullptr, const_cast<SQLWCHAR *>(wide(connect)), SQL_NTS,
                                            nullptr, 0, &connectedLength, SQL_DRIVER_NOPROMPT))) {
        return QStringLiteral("Cannot log on to the ODBC data source %1: %2")
            .arg(logOn.dataSource, connection.diagnostics());
    }
    QString error;
    {
        const Handle statementHandle(SQL_HANDLE_STMT, connection.get());
        error = statementHandle.isValid() ? readRows(statementHandle, statement, rowLimit, data)
                                          : QStringLiteral("The report's query failed: %1").arg(connection.diagnostics());
    }
    SQLDisconnect(connection.get());
    return error;
}
