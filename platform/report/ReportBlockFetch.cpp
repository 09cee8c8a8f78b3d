#include "platform/report/ReportBlockFetch.h"

#include "platform/report/OdbcValues.h"

#include <algorithm>
#include <cstring>

namespace {

// Rows a block holds: few calls, and bound arrays that stay in the caches.
constexpr SQLULEN rowsPerBlock = 512;
// Room for a text or bytes value whose column declares no size, or one past these.
constexpr SQLULEN defaultChars = 256;
constexpr SQLULEN mostChars = 1024;
constexpr SQLULEN defaultBytes = 1024;
constexpr SQLULEN mostBytes = 4096;

SQLULEN roomFor(SQLULEN declared, SQLULEN fallback, SQLULEN most)
{
    return declared > 0 && declared <= most ? declared : fallback;
}

template<typename Stored>
Stored stored(const char *at)
{
    Stored value;
    std::memcpy(&value, at, sizeof value);
    return value;
}

} // namespace

ReportBlockFetch::ReportBlockFetch(SQLHSTMT statement, const QList<Column> &columns, Texts texts)
    : m_statement(statement)
{
    for (const Column &column : columns) {
        Binding binding;
        binding.type = column.type;
        switch (column.type.id()) {
        case QMetaType::Int: binding.cType = SQL_C_SLONG; binding.width = sizeof(SQLINTEGER); break;
        case QMetaType::UInt: binding.cType = SQL_C_ULONG; binding.width = sizeof(SQLUINTEGER); break;
        case QMetaType::LongLong: binding.cType = SQL_C_SBIGINT; binding.width = sizeof(SQLBIGINT); break;
        case QMetaType::ULongLong: binding.cType = SQL_C_UBIGINT; binding.width = sizeof(SQLUBIGINT); break;
        case QMetaType::Double: binding.cType = SQL_C_DOUBLE; binding.width = sizeof(SQLDOUBLE); break;
        case QMetaType::QDate: binding.cType = SQL_C_DATE; binding.width = sizeof(DATE_STRUCT); break;
        case QMetaType::QTime: binding.cType = SQL_C_TIME; binding.width = sizeof(TIME_STRUCT); break;
        case QMetaType::QDateTime: binding.cType = SQL_C_TIMESTAMP; binding.width = sizeof(TIMESTAMP_STRUCT); break;
        case QMetaType::QString:
            // One byte a character leaves room for three, so that a text that is not
            // ASCII but fits its column comes whole and is told by its bytes; and a
            // terminator.
            binding.cType = texts == Texts::Ascii ? SQL_C_CHAR : SQL_C_WCHAR;
            binding.width = texts == Texts::Ascii
                                ? SQLLEN(roomFor(column.size, defaultChars, mostChars) * 3 + 1)
                                : SQLLEN((roomFor(column.size, defaultChars, mostChars) + 1) * sizeof(SQLWCHAR));
            break;
        default:
            binding.cType = SQL_C_BINARY;
            binding.width = SQLLEN(roomFor(column.size, defaultBytes, mostBytes));
            break;
        }
        // Left as they come: the driver writes what it fills, and pages never written
        // are never faulted in.
        binding.values = std::make_unique_for_overwrite<char[]>(size_t(binding.width) * rowsPerBlock);
        binding.indicators = std::make_unique_for_overwrite<SQLLEN[]>(rowsPerBlock);
        m_bindings.push_back(std::move(binding));
    }
    m_bound = bind();
}

ReportBlockFetch::~ReportBlockFetch()
{
    SQLFreeStmt(m_statement, SQL_UNBIND);
    SQLSetStmtAttr(m_statement, SQL_ATTR_ROWS_FETCHED_PTR, nullptr, 0);
    SQLSetStmtAttr(m_statement, SQL_ATTR_ROW_ARRAY_SIZE, SQLPOINTER(SQLULEN(1)), 0);
}

bool ReportBlockFetch::bind()
{
    if (!SQL_SUCCEEDED(SQLSetStmtAttr(m_statement, SQL_ATTR_ROW_BIND_TYPE, SQLPOINTER(SQL_BIND_BY_COLUMN), 0))
        || SQLSetStmtAttr(m_statement, SQL_ATTR_ROW_ARRAY_SIZE, SQLPOINTER(rowsPerBlock), 0) != SQL_SUCCESS
        || !SQL_SUCCEEDED(SQLSetStmtAttr(m_statement, SQL_ATTR_ROWS_FETCHED_PTR, &m_fetched, 0)))
        return false;
    for (size_t i = 0; i < m_bindings.size(); ++i) {
        Binding &binding = m_bindings[i];
        if (!SQL_SUCCEEDED(SQLBindCol(m_statement, SQLUSMALLINT(i + 1), binding.cType, binding.values.get(),
                                      binding.width, binding.indicators.get())))
            return false;
    }
    return true;
}

ReportBlockFetch::Outcome ReportBlockFetch::read(int rowLimit, ReportRows &rows)
{
    if (!m_bound)
        return Outcome::NotWhole;
    for (;;) {
        if (rowLimit > 0 && rows.size() >= rowLimit)
            return Outcome::Read;
        m_fetched = 0;
        const SQLRETURN r = SQLFetch(m_statement);
        if (r == SQL_NO_DATA)
            return Outcome::Read;
        // A value cut to its room, or one the driver could not convert, comes with a warning.
        if (r != SQL_SUCCESS || m_fetched > rowsPerBlock)
            return Outcome::NotWhole;
        const SQLULEN take = rowLimit > 0 ? std::min<SQLULEN>(m_fetched, SQLULEN(rowLimit - rows.size())) : m_fetched;
        for (SQLULEN row = 0; row < take; ++row) {
            rows.startRow();
            for (const Binding &binding : m_bindings) {
                if (!append(binding, row, rows))
                    return Outcome::NotAscii;
            }
        }
    }
}

// Null values are nulls of their kind, as the value-by-value road gives them; a null
// text is a null of no kind, as Qt's driver gives it.
bool ReportBlockFetch::append(const Binding &binding, SQLULEN row, ReportRows &rows) const
{
    const SQLLEN length = binding.indicators[row];
    const char *const at = binding.values.get() + size_t(binding.width) * row;
    const int id = binding.type.id();
    if (length == SQL_NULL_DATA)
        rows.addNull(id == QMetaType::QString ? QMetaType() : binding.type);
    else if (id == QMetaType::QString && binding.cType == SQL_C_CHAR)
        return rows.addAsciiText(QByteArrayView(at, length));
    else
        appendValue(id, at, length, rows);
    return true;
}

void ReportBlockFetch::appendValue(int id, const char *at, SQLLEN length, ReportRows &rows)
{
    switch (id) {
    case QMetaType::Int: return rows.addNumber(int(stored<SQLINTEGER>(at)));
    case QMetaType::UInt: return rows.addNumber(uint(stored<SQLUINTEGER>(at)));
    case QMetaType::LongLong: return rows.addNumber(qlonglong(stored<SQLBIGINT>(at)));
    case QMetaType::ULongLong: return rows.addNumber(qulonglong(stored<SQLUBIGINT>(at)));
    case QMetaType::Double: return rows.addNumber(double(stored<SQLDOUBLE>(at)));
    case QMetaType::QDate: return rows.addValue(QVariant::fromValue(OdbcValues::dateOf(stored<DATE_STRUCT>(at))));
    case QMetaType::QTime: return rows.addValue(QVariant::fromValue(OdbcValues::timeOf(stored<TIME_STRUCT>(at))));
    case QMetaType::QDateTime:
        return rows.addValue(QVariant::fromValue(OdbcValues::timestampOf(stored<TIMESTAMP_STRUCT>(at))));
    case QMetaType::QString:
        return rows.addText(QStringView(reinterpret_cast<const char16_t *>(at), length / qsizetype(sizeof(SQLWCHAR))));
    default:
        break;
    }
    rows.addValue(QByteArray(at, length));
}
