#include "platform/report/ReportQuery.h"

#include <QAtomicInteger>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace {

// Qt's driver puts the log-on values into the driver's own connect text; a value
// holding one of these would change what that text means.
bool fitsConnectText(const QString &value)
{
    return !value.contains(u';') && !value.contains(u'{') && !value.contains(u'}');
}

QString connectionName()
{
    static QAtomicInteger<quint64> next;
    return QStringLiteral("report-%1").arg(next.fetchAndAddRelaxed(1));
}

QString readRows(QSqlDatabase &db, const QString &statement, int rowLimit, ReportData *data)
{
    QSqlQuery query(db);
    query.setForwardOnly(true);
    if (!query.exec(statement)) {
        return QStringLiteral("The report's query failed: %1")
            .arg(query.lastError().text().trimmed());
    }
    const QSqlRecord record = query.record();
    for (int i = 0; i < record.count(); ++i)
        data->columns << record.fieldName(i);
    while ((rowLimit <= 0 || data->rows.size() < rowLimit) && query.next()) {
        QVariantList row;
        row.reserve(record.count());
        for (int i = 0; i < record.count(); ++i)
            row << query.value(i);
        data->rows.append(std::move(row));
    }
    if (query.lastError().isValid())
        return QStringLiteral("The report's rows could not be read: %1")
            .arg(query.lastError().text().trimmed());
    return QString();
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
    const QString name = connectionName();
    QString error;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QODBC"), name);
        db.setDatabaseName(logOn.dataSource);
        db.setUserName(logOn.user);
        db.setPassword(logOn.password);
        if (!db.open()) {
            error = QStringLiteral("Cannot log on to the ODBC data source %1: %2")
                        .arg(logOn.dataSource, db.lastError().text().trimmed());
        } else {
            error = readRows(db, statement, rowLimit, data);
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(name);
    return error;
}
