/*
 * Writes a database monitor's output as a SQLite table. create builds the table with every column
 * of columnNames, in order, typed by typeOf. append inserts one job's records through a single
 * prepared insert that names all the columns. It frames the caller's records between a leading
 * record and one carrying the statement text, and fills each with the job's fields and its own
 * time. It binds null for any column a record lacks, so a field that names no column, such as
 * ELAPSED, is read but never written.
 */
#include "hostsim/explain/MonitorFile.h"

#include "hostsim/sql/SqlQuoting.h"
#include "hostsim/sql/SqliteConnection.h"

#include <QHash>

namespace {

// The columns in the monitor's order; CHAR(10) where no type is given.
const QStringList &columnNames()
{
    // The list is split on spaces once, and its order is the column order of both the table and
    // every insert.
    static const QStringList names = QStringLiteral(
        "QQRID QQTIME QQJFLD QQRDBN QQSYS QQJOB QQUSER QQJNUM QQUCNT QQUDEF QQSTN QQQDTN QQQDTL QQMATN QQMATL "
        "QQTLN QQTFN QQTMN QQPTLN QQPTFN QQPTMN QQILNM QQIFNM QQIMNM QQNTNM QQNLNM QQSTIM QQETIM QQKP QQKS QQTOTR "
        "QQTMPR QQJNP QQEPT QQDSS QQIDXA QQORDG QQGRPG QQJNG QQUNIN QQSUBQ QQHSTV QQRCDS QQRCOD QQRSS QQREST QQRIDX "
        "QQFKEY QQKSEL QQAJN QQIDXD QQC11 QQC12 QQC13 QQC14 QQC15 QQC16 QQC18 QQC21 QQC22 QQC23 QQI1 QQI2 QQI3 "
        "QQI4 QQI5 QQI6 QQI7 QQI8 QQI9 QQIA QQF1 QQF2 QQF3 QQC61 QQC81 QQC82 QQC83 QQC84 QQC101 QQC102 QQC103 "
        "QQC104 QQC105 QQC106 QQC181 QQC182 QQC183 QQC301 QQC302 QQC303 QQ1000 QQTIM1 QQTIM2")
                                         .split(u' ');
    return names;
}

QString typeOf(const QString &column)
{
    // The map is built once on first use; a column absent from every list falls back to CHAR(10)
    // below.
    static const QHash<QString, QString> types = [] {
        QHash<QString, QString> map;
        for (const char *name : {"QQRID", "QQUCNT", "QQTOTR", "QQTMPR", "QQJNP", "QQRCDS", "QQRSS", "QQREST",
                                 "QQRIDX", "QQFKEY", "QQKSEL", "QQAJN", "QQI1", "QQI2", "QQI3", "QQI4", "QQI5",
                                 "QQI6", "QQI7", "QQI8", "QQI9", "QQIA"})
            map.insert(QString::fromLatin1(name), QStringLiteral("DECIMAL(15,0)"));
        for (const char *name : {"QQEPT", "QQF1", "QQF2", "QQF3"})
            map.insert(QString::fromLatin1(name), QStringLiteral("DECIMAL(15,3)"));
        for (const char *name : {"QQSTIM", "QQETIM"})
            map.insert(QString::fromLatin1(name), QStringLiteral("DECIMAL(15,6)"));
        for (const char *name : {"QQTIME", "QQTIM1", "QQTIM2"})
            map.insert(QString::fromLatin1(name), QStringLiteral("TIMESTAMP"));
        for (const char *name : {"QQC11", "QQC12", "QQC13", "QQC14", "QQC15", "QQC16", "QQC18", "QQC21", "QQC22",
                                 "QQC23", "QQKP", "QQKS", "QQDSS", "QQIDXA", "QQORDG", "QQGRPG", "QQJNG", "QQUNIN",
                                 "QQSUBQ", "QQHSTV", "QQRCOD"})
            map.insert(QString::fromLatin1(name), QStringLiteral("CHAR(2)"));
        map.insert(QStringLiteral("QQJNUM"), QStringLiteral("CHAR(6)"));
        map.insert(QStringLiteral("QQIDXD"), QStringLiteral("CHAR(200)"));
        map.insert(QStringLiteral("QQ1000"), QStringLiteral("VARCHAR(1000)"));
        for (const char *name : {"QQC181", "QQC182", "QQC183"})
            map.insert(QString::fromLatin1(name), QStringLiteral("CHAR(18)"));
        for (const char *name : {"QQC301", "QQC302", "QQC303"})
            map.insert(QString::fromLatin1(name), QStringLiteral("CHAR(30)"));
        return map;
    }();
    return types.value(column, QStringLiteral("CHAR(10)"));
}

QString target(const QString &schema, const QString &file)
{
    return SqlQuoting::qualified(schema, file);
}

QString timestamp(const QDateTime &time)
{
    // Milliseconds followed by three literal zeros give six fractional digits, so 14:03:07.250
    // becomes 14.03.07.250000.
    return time.toString(QStringLiteral("yyyy-MM-dd-hh.mm.ss.zzz000"));
}

double secondsOfDay(const QDateTime &time)
{
    // For example, 01:00:00.250 gives 3600.25.
    return time.time().msecsSinceStartOfDay() / 1000.0;
}

} // namespace

bool MonitorFile::create(SqliteConnection &connection, const QString &schema, const QString &file, bool replace,
                         SqlError *error)
{
    QStringList columns;
    for (const QString &name : columnNames())
        columns << name + u' ' + typeOf(name);
    const QString table = target(schema, file);
    // With replace, the table is dropped first. Without it, IF NOT EXISTS leaves an existing table
    // and its rows in place.
    return connection.execute((replace ? QStringLiteral("DROP TABLE IF EXISTS %1;").arg(table) : QString())
                                  + QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (%2)").arg(table, columns.join(u',')),
                              error);
}

bool MonitorFile::append(SqliteConnection &connection, const QString &schema, const QString &file, const Job &job,
                         const QList<MonitorRecord> &records, SqlError *error)
{
    // A name such as 123456/USER/JOB splits into number, user and name. QStringList::value gives
    // an empty string for any missing part.
    const QStringList parts = job.name.split(u'/');
    const MonitorRecord jobFields{{QStringLiteral("QQJOB"), parts.value(2)},
                                  {QStringLiteral("QQUSER"), parts.value(1)},
                                  {QStringLiteral("QQJNUM"), parts.value(0)},
                                  {QStringLiteral("QQUCNT"), QStringLiteral("1")}};
    // The leading record comes first, then the caller's records in order, then the statement's
    // record with its text cut to the 1000 characters QQ1000 holds.
    QList<MonitorRecord> all{{{QStringLiteral("QQRID"), QStringLiteral("3018")}, {QStringLiteral("QQC11"), QStringLiteral("Y")}}};
    all << records;
    all << MonitorRecord{{QStringLiteral("QQRID"), QStringLiteral("1000")},
                         {QStringLiteral("QQC21"), QStringLiteral("SE")},
                         {QStringLiteral("QQ1000"), job.statement.left(1000)}};
    const QStringList &names = columnNames();
    QStringList marks;
    // There is one placeholder per column, so every row binds exactly names.size() values.
    for (int i = 0; i < names.size(); ++i)
        marks << QStringLiteral("?");
    const QString insert = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                               .arg(target(schema, file), names.join(u','), marks.join(u','));
    return connection.runBatch(insert, int(all.size()), [&](int row) {
        // The record is copied so the job's fields can be set; they overwrite any value the
        // caller's record gave for the same columns.
        MonitorRecord record = all.at(row);
        for (auto it = jobFields.begin(); it != jobFields.end(); ++it)
            record.insert(it.key(), it.value());
        // Each row is stamped one millisecond after the one before (row 2 gets start + 2 ms), so
        // the records keep their order by time.
        const QDateTime time = job.start.addMSecs(row);
        const double start = secondsOfDay(time);
        record.insert(QStringLiteral("QQTIME"), timestamp(time));
        record.insert(QStringLiteral("QQSTIM"), QString::number(start, 'f', 6));
        record.insert(QStringLiteral("QQETIM"),
                      QString::number(start + record.value(QStringLiteral("ELAPSED")).toDouble(), 'f', 6));
        QVariantList values;
        for (const QString &name : names) {
            const auto value = record.constFind(name);
            // A column that no field of the record names is bound as a null QVariant, so it is
            // stored as NULL.
            values << (value == record.constEnd() ? QVariant() : QVariant(*value));
        }
        return values;
    }, error);
}
