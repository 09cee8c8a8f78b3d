#pragma once

#include <QDateTime>

#include <sql.h>
#include <sqlext.h>

// The values Qt's ODBC driver makes of the driver's date and time structures, so that a
// report shows what it always did, however its rows were read.
namespace OdbcValues {

inline QDate dateOf(const DATE_STRUCT &d)
{
    return QDate(d.year, d.month, d.day);
}

inline QTime timeOf(const TIME_STRUCT &t)
{
    return QTime(t.hour, t.minute, t.second);
}

inline QDateTime timestampOf(const TIMESTAMP_STRUCT &t)
{
    return QDateTime(QDate(t.year, t.month, t.day), QTime(t.hour, t.minute, t.second, int(t.fraction / 1000000)));
}

} // namespace OdbcValues
