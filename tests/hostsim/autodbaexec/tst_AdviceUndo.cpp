// Carrying out unused-index advice and undoing it, over TCP to an in-process
// simulator: the undo gives back the index that was dropped, as it was, or the
// index is not dropped at all.

#include "tests/hostsim/HostClient.h"

#include "hostsim/HostSimulator.h"

#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

const QString password = QStringLiteral("undo-it-1");
const QString owner = QStringLiteral("OWNER");

} // namespace

class tst_AdviceUndo : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void undoGivesBackTheDroppedIndexAsItWas_data();
    void undoGivesBackTheDroppedIndexAsItWas();

private:
    QString indexDefinition(const QString &file, const QString &index) const;

    QTemporaryDir m_dir;
    std::unique_ptr<HostSimulator> m_host;
};

void tst_AdviceUndo::initTestCase()
{
    QString error;
    QVERIFY2(HostSimulator::initHost(m_dir.path(), &error), qPrintable(error));
    m_host = std::make_unique<HostSimulator>(m_dir.path());
    QVERIFY(m_host->addUser(owner, password));
    QVERIFY(m_host->start());
}

// The index as SQLite compiled it: uniqueness, selection, and each key's name, order and collation.
QString tst_AdviceUndo::indexDefinition(const QString &file, const QString &index) const
{
    const QueryResult list = m_host->query(
        QStringLiteral("QGPL"),
        QStringLiteral("SELECT \"unique\", partial FROM pragma_index_list('%1', 'QGPL') WHERE name = '%2'").arg(file, index));
    const QueryResult keys = m_host->query(
        QStringLiteral("QGPL"), QStringLiteral("SELECT name, \"desc\", coll FROM pragma_index_xinfo('%1', 'QGPL') WHERE key = 1 "
                                               "ORDER BY seqno")
                                    .arg(index));
    QStringList parts;
    for (const auto *result : {&list, &keys}) {
        for (const QVariantList &row : result->rows) {
            for (const QVariant &value : row)
                parts << value.toString();
        }
    }
    return parts.join(u' ');
}

void tst_AdviceUndo::undoGivesBackTheDroppedIndexAsItWas_data()
{
    QTest::addColumn<qint64>("advId");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("index");
    QTest::addColumn<QStringList>("setUp"); // the file, its rows and the index, as the owner builds them
    QTest::addColumn<bool>("carriedOut");
    QTest::newRow("unique select/omit index over duplicate keys")
        << qint64(1) << QStringLiteral("ORDERS") << QStringLiteral("OPENORD")
        << QStringList{QStringLiteral("CREATE TABLE QGPL.ORDERS (ID INTEGER, OPEN CHAR(1))"),
                       QStringLiteral("INSERT INTO QGPL.ORDERS VALUES (1, 'N'), (1, 'Y')"),
                       QStringLiteral("CREATE UNIQUE INDEX QGPL.OPENORD ON ORDERS (ID) WHERE OPEN = 'Y'")}
        << false;
    QTest::newRow("select/omit index")
        << qint64(2) << QStringLiteral("LINES") << QStringLiteral("OPENLINE")
        << QStringList{QStringLiteral("CREATE TABLE QGPL.LINES (ID INTEGER, OPEN CHAR(1))"),
                       QStringLiteral("CREATE INDEX QGPL.OPENLINE ON LINES (ID) WHERE OPEN = 'Y'")}
        << false;
    QTest::newRow("key with a column name undo cannot take")
        << qint64(3) << QStringLiteral("ODD") << QStringLiteral("ODDKEY")
        << QStringList{QStringLiteral("CREATE TABLE QGPL.ODD (\"MY KEY\" INTEGER)"),
                       QStringLiteral("CREATE INDEX QGPL.ODDKEY ON ODD (\"MY KEY\")")}
        << false;
    QTest::newRow("keys with their own collation and order")
        << qint64(4) << QStringLiteral("NAMES") << QStringLiteral("BYNAME")
        << QStringList{QStringLiteral("CREATE TABLE QGPL.NAMES (NAME VARCHAR(20), CODE CHAR(4))"),
                       QStringLiteral("CREATE UNIQUE INDEX QGPL.BYNAME ON NAMES (NAME COLLATE NOCASE, CODE DESC)")}
        << true;
}

void tst_AdviceUndo::undoGivesBackTheDroppedIndexAsItWas()
{
    QFETCH(qint64, advId);
    QFETCH(QString, file);
    QFETCH(QString, index);
    QFETCH(QStringList, setUp);
    QFETCH(bool, carriedOut);
    auto client = HostClient::signedOn(m_host->port(), owner, password);
    QVERIFY(client);
    setUp << QStringLiteral("INSERT INTO YKDATA.YKADVICE (ADVID, MSGCAT, LIBRARY, OBJECT, ADVBENEFIT, ADVCOUNT, ACTDONE, "
                            "ADVTEXT, ADVHELP, CRTTIME, UPDTIME) VALUES (%1, '*UNUSEDIDX', 'QGPL', '%2', 'H', 1, 'N', '', "
                            "'', '', '')")
                 .arg(advId)
                 .arg(index);
    for (const QString &statement : setUp)
        QCOMPARE(client->execute(statement, QStringLiteral("YKSQLEXEC0")).messages, QStringList());
    const QString before = indexDefinition(file, index);
    QVERIFY(!before.isEmpty());

    const QStringList messages = client->command(QStringLiteral("ACTIONBCH ADVID(%1)").arg(advId)).messages;
    const auto state = [this, advId] {
        return m_host->query(HostSimulator::dataLibrary(),
                             QStringLiteral("SELECT ACTDONE FROM YKADVICE WHERE ADVID = %1").arg(advId))
            .rows.value(0).value(0).toString();
    };
    // Advice that was carried out says so; advice that was not says why and keeps its index.
    QCOMPARE(messages.isEmpty(), carriedOut);
    QCOMPARE(state(), carriedOut ? QStringLiteral("Y") : QStringLiteral("N"));
    if (carriedOut) {
        QCOMPARE(indexDefinition(file, index), QString());
        QCOMPARE(client->command(QStringLiteral("UNDO ACTIONKEY(%1)").arg(advId)).messages, QStringList());
        QCOMPARE(state(), QStringLiteral("U"));
    }
    QCOMPARE(indexDefinition(file, index), before);
}

QTEST_GUILESS_MAIN(tst_AdviceUndo)
#include "tst_AdviceUndo.moc"
