/*
 * Tests that options chosen in the SQL options dialog reach the host commands of the next explain.
 * initTestCase starts the fixture once, init resets it before each data row, and cleanup closes
 * the windows the row opened. Each row stores a callback in the fixture that fills in the options
 * dialog. It then opens that dialog from a toolbar action, runs an explain on a fixed SELECT, and
 * checks the host's command log for the library list, the SETINI settings and the query
 * attributes.
 */
#include "tests/explain/ui/ExplainWindowFixture.h"

#include "clientshell/widgets/TBsObjCombo.h"
#include "explain/ui/options/TSqlOptForm.h"
#include "explain/ui/TSqlExplainForm.h"
#include "hostsim/HostSimulator.h"

#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QTextEdit>
#include <QtTest>

class tst_SqlOptionsRun : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(m_fixture.start()); }
    void init() { m_fixture.reset(); }
    void cleanup() { m_fixture.closeWindows(); }
    void optionsReachTheNextExplain_data();
    void optionsReachTheNextExplain();

private:
    ExplainWindowFixture m_fixture;
};

void tst_SqlOptionsRun::optionsReachTheNextExplain_data()
{
    QTest::addColumn<QString>("statistics"); // typed for OPTIMIZE_STATISTIC_LIMITATION
    // Each row's value must appear unchanged inside the SETINI VALUE(...) checked below.
    QTest::newRow("percentage") << "*PERCENTAGE 25";
    QTest::newRow("number of records") << "*MAX_NUMBER_OF_RECORDS_ALLOWED 5000";
}

void tst_SqlOptionsRun::optionsReachTheNextExplain()
{
    QFETCH(QString, statistics);
    TSqlExplainForm *form = m_fixture.openWindow();
    QVERIFY(form);
    // The callback captures the row's value by copy; any dialog other than TSqlOptForm is rejected
    // untouched.
    m_fixture.dialogs = [statistics](QDialog *dialog) -> int {
        auto *options = qobject_cast<TSqlOptForm *>(dialog);
        if (!options)
            return QDialog::Rejected;
        options->limit->click();
        // Five minutes here is expected to come back as QRYTIMLMT(300), five times sixty.
        options->minutes->setText(QStringLiteral("5"));
        options->NewLib->setEditText(QStringLiteral("SAMPLE"));
        // Typing SAMPLE and then pressing add puts it in the library list, so the CHGLIBL checked
        // later starts with SAMPLE.
        options->AddClick();
        options->findChild<QComboBox *>(QStringLiteral("MESSAGES_DEBUG"))->setCurrentText(QStringLiteral("*YES"));
        options->findChild<QComboBox *>(QStringLiteral("UDF_TIME_OUT"))->setEditText(QStringLiteral("45"));
        options->findChild<QComboBox *>(QStringLiteral("OPTIMIZE_STATISTIC_LIMITATION"))->setEditText(statistics);
        options->OkClick();
        return options->result();
    };
    form->findChild<QAction *>(QStringLiteral("ToolButton4"))->trigger();
    // The toolbar action must have shown exactly one dialog, the options form.
    QCOMPARE(m_fixture.shownDialogs, QStringList{"TSqlOptForm"});
    form->findChild<QTextEdit *>(QStringLiteral("SQLText"))->setPlainText(QStringLiteral("SELECT * FROM ITEM WHERE PRICE > 10"));
    // Clearing the log leaves commands() holding only what the explain below sends.
    m_fixture.host().clearLog();
    form->ToolButton2Click();
    QVERIFY2(m_fixture.boxes.isEmpty(), qPrintable(m_fixture.boxes.join(u'\n')));
    QVERIFY(!m_fixture.shownDialogs.contains(QStringLiteral("TShowException")));
    const QStringList commands = m_fixture.host().commands();
    // Only the head of the list is fixed, SAMPLE and then QTEMP, so the first command must be the
    // library list change.
    QVERIFY2(commands.value(0).startsWith(QLatin1String("CHGLIBL LIBL(SAMPLE  QTEMP ")), qPrintable(commands.join(u'\n')));
    QVERIFY(commands.contains(QStringLiteral("SETINI LIBRARY(*DEFAULT) SETTING(MESSAGES_DEBUG) VALUE(*YES)")));
    QVERIFY(commands.contains(QStringLiteral("SETINI LIBRARY(*DEFAULT) SETTING(UDF_TIME_OUT) VALUE(45)")));
    QVERIFY2(commands.contains(
                 QStringLiteral("SETINI LIBRARY(*DEFAULT) SETTING(OPTIMIZE_STATISTIC_LIMITATION) VALUE(%1)").arg(statistics)),
             qPrintable(commands.join(u'\n')));
    QVERIFY(commands.contains(QStringLiteral("CHGQRYA QRYTIMLMT(300) DEGREE(*SYSVAL)  QRYOPTLIB(QTEMP)")));
    // Unqualified ITEM was found through the new library list: the plan is drawn.
    QVERIFY(form->Plan());
}

QTEST_MAIN(tst_SqlOptionsRun)
#include "tst_SqlOptionsRun.moc"
