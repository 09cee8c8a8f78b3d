/*
 * Builds a fixed sample library. schema() gives the CREATE TABLE statements for four tables, and
 * fill() inserts their rows using one deterministic Sequence. Every row draws from that single
 * sequence in table and column order, so changing a row count or the order of calls changes every
 * later value. Orders point to customers, and order lines to orders and items, by their numbers
 * from 1. fill stops at the first table whose batch fails and leaves that error in error.
 */
#include "hostsim/sample/SampleData.h"

#include "hostsim/sql/SqliteConnection.h"

#include <QDate>
#include <QStringList>

#include <functional>

namespace {

// Same sequence on every machine.
class Sequence
{
public:
    // A 64-bit linear congruential step that wraps on overflow; the top 31 bits of the state are
    // reduced modulo bound, which must be positive.
    quint32 next(quint32 bound)
    {
        m_state = m_state * 6364136223846793005ULL + 1442695040888963407ULL;
        return quint32(m_state >> 33) % bound;
    }
    template <typename T>
    const T &pick(const QList<T> &values) { return values.at(int(next(quint32(values.size())))); }

private:
    // Every Sequence starts from this seed, so fill writes the same rows on every call.
    quint64 m_state = 20261214;
};

// cities and countries run in parallel: one index picks a city and its country, so both lists must
// stay the same length and order.
const QStringList cities = {QStringLiteral("ROCHESTER"), QStringLiteral("TORONTO"), QStringLiteral("MUNICH"),
                            QStringLiteral("LYON"), QStringLiteral("OSAKA"), QStringLiteral("MILAN"),
                            QStringLiteral("DENVER"), QStringLiteral("LEEDS")};
const QStringList countries = {QStringLiteral("US"), QStringLiteral("CA"), QStringLiteral("DE"),
                               QStringLiteral("FR"), QStringLiteral("JP"), QStringLiteral("IT"),
                               QStringLiteral("US"), QStringLiteral("GB")};
const QStringList categories = {QStringLiteral("TOOLS"), QStringLiteral("PARTS"), QStringLiteral("PAINT"),
                                QStringLiteral("GARDEN"), QStringLiteral("OFFICE")};
// "S" appears three times, so about three picks in five are S.
const QStringList statuses = {QStringLiteral("O"), QStringLiteral("S"), QStringLiteral("C"),
                              QStringLiteral("S"), QStringLiteral("S")};

bool insertRows(SqliteConnection *db, const QString &sql, int count,
                const std::function<QVariantList(int)> &row, QString *error)
{
    SqlError failure;
    // runBatch counts from 0 while rows are numbered from 1, so the number passed to row doubles
    // as the primary key.
    if (!db->runBatch(sql, count, [&](int index) { return row(index + 1); }, &failure)) {
        *error = failure.text;
        return false;
    }
    return true;
}

double money(Sequence &sequence, int maxCents)
{
    // A draw below maxCents plus 100 cents, e.g. maxCents 5000000 gives 1.00 to 50000.99.
    return (sequence.next(quint32(maxCents)) + 100) / 100.0;
}

} // namespace

QString SampleData::schema()
{
    return QStringLiteral(
        "CREATE TABLE CUSTOMER (CUSTNO INTEGER PRIMARY KEY, NAME CHAR(30) COLLATE RTRIM NOT NULL, "
        "CITY CHAR(20) COLLATE RTRIM NOT NULL, COUNTRY CHAR(2) COLLATE RTRIM NOT NULL, "
        "CREDIT DECIMAL(11,2) NOT NULL, SINCE DATE NOT NULL);"
        "CREATE TABLE ITEM (ITEMNO INTEGER PRIMARY KEY, DESCR CHAR(40) COLLATE RTRIM NOT NULL, "
        "CATEGORY CHAR(10) COLLATE RTRIM NOT NULL, PRICE DECIMAL(9,2) NOT NULL, ONHAND SMALLINT NOT NULL, "
        "BARCODE BIGINT NOT NULL);"
        "CREATE TABLE ORDERS (ORDERNO INTEGER PRIMARY KEY, CUSTNO INTEGER NOT NULL, ORDERDATE DATE NOT NULL, "
        "STATUS CHAR(1) COLLATE RTRIM NOT NULL, TOTAL DECIMAL(11,2) NOT NULL);"
        "CREATE TABLE ORDERLINE (ORDERNO INTEGER NOT NULL, LINENO SMALLINT NOT NULL, ITEMNO INTEGER NOT NULL, "
        "QTY INTEGER NOT NULL, PRICE DECIMAL(9,2) NOT NULL, PRIMARY KEY (ORDERNO, LINENO));");
}

bool SampleData::fill(SqliteConnection *library, QString *error)
{
    Sequence sequence;
    const QDate firstDay(2020, 1, 1);
    // A day offset drawn below span, added to the first day and written as ISO text.
    auto date = [&](int span) { return firstDay.addDays(sequence.next(quint32(span))).toString(Qt::ISODate); };
    return insertRows(library, QStringLiteral("INSERT INTO CUSTOMER VALUES (?, ?, ?, ?, ?, ?)"), Customers,
                      [&](int i) {
                          // One draw picks the place, so city and country stay matched.
                          const int place = int(sequence.next(quint32(cities.size())));
                          return QVariantList{i, QStringLiteral("CUSTOMER %1").arg(i, 5, 10, QLatin1Char('0')),
                                              cities.at(place), countries.at(place), money(sequence, 5000000),
                                              date(1800)};
                      },
                      error)
           && insertRows(library, QStringLiteral("INSERT INTO ITEM VALUES (?, ?, ?, ?, ?, ?)"), Items,
                         [&](int i) {
                             return QVariantList{i, QStringLiteral("ITEM %1").arg(i), sequence.pick(categories),
                                                 money(sequence, 50000), int(sequence.next(500)),
                                                 qint64(4006381333931LL + i * 7919LL)};
                         },
                         error)
           && insertRows(library, QStringLiteral("INSERT INTO ORDERS VALUES (?, ?, ?, ?, ?)"), Orders,
                         [&](int i) {
                             // The draw is 0 to Customers - 1, and adding 1 gives an existing
                             // customer number.
                             return QVariantList{i, int(sequence.next(Customers)) + 1, date(2100),
                                                 sequence.pick(statuses), money(sequence, 300000)};
                         },
                         error)
           && insertRows(library, QStringLiteral("INSERT INTO ORDERLINE VALUES (?, ?, ?, ?, ?)"),
                         Orders * LinesPerOrder,
                         [&](int i) {
                             return QVariantList{(i - 1) / LinesPerOrder + 1, (i - 1) % LinesPerOrder + 1,
                                                 int(sequence.next(Items)) + 1, int(sequence.next(20)) + 1,
                                                 money(sequence, 50000)};
                         },
                         error);
}
