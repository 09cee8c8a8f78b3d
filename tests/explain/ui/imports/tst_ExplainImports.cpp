/*
 * Drives the explain window's imports end to end against the simulated host: SQL pulled from host
 * objects through the TOpen400SqlForm picker, with the pane's text, underline and bold, and the
 * exact commands sent checked, plus the picker's memory of the last choice, refused names, failed
 * retrievals, a PC file save and open, files it refuses, and the assistant leading to a file
 * dialog. One fixture serves every test; init empties its records and cleanup closes the windows,
 * so each test opens a fresh window. Modal dialogs are steered by setting m_fixture.dialogs before
 * the action that opens them; the hook then runs the handler in place of the dialog's event loop.
 */
#include "tests/explain/ui/ExplainWindowFixture.h"

#include "clientshell/widgets/TBsObjCombo.h"
#include "explain/ui/imports/LazyComboBox.h"
#include "explain/ui/imports/TOpen400SqlForm.h"
#include "explain/ui/TSqlExplainForm.h"
#include "explain/ui/TSqlWiz1Form.h"
#include "hostsim/HostSimulator.h"
#include "platform/Registry.h"
#include "tests/fixtures/ActiveHost.h"

#include <QCheckBox>
#include <QComboBox>
#include <QRadioButton>
#include <QFileDialog>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextEdit>
#include <QTreeWidget>
#include <QtTest>

#include <sys/stat.h>

namespace {

QTextEdit *pane(TSqlExplainForm *form)
{
    return form->findChild<QTextEdit *>(QStringLiteral("SQLText"));
}

// The pane's lines, with the date of a saved access plan left out.
QStringList paneLines(TSqlExplainForm *form)
{
    // Compiled once; anchored at the line's end, so everything from "saved on" to the final full
    // stop becomes "<date>".
    static const QRegularExpression saved(QStringLiteral("saved on .*\\.$"));
    // Splitting on newlines keeps blank lines as empty strings, which the expected lists rely on.
    QStringList lines = pane(form)->toPlainText().split(u'\n');
    lines.replaceInStrings(saved, QStringLiteral("saved on <date>."));
    return lines;
}

QStringList listed(const TOpen400SqlForm &picker)
{
    QStringList names;
    // Only top-level items and their first column are read, in the tree's order.
    for (int item = 0; item < picker.ObjView->topLevelItemCount(); ++item)
        names << picker.ObjView->topLevelItem(item)->text(0);
    return names;
}

// Compared with lines already normalised by paneLines.
const QString planSaved = QStringLiteral("  SQL4021 Access plan last saved on <date>.");

} // namespace

// QtTest runs initTestCase once, then init, the slot and cleanup around each test, with data slots
// supplying rows to the slot of the same name.
class tst_ExplainImports : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void importFromHostObject_data();
    void importFromHostObject();
    void pickerReopensWithTheLastChoice();
    void pickerWithoutSelectionStaysOpen();
    void badNamesSendNothing();
    void failedRetrievalLeavesTheHeading();
    void pcFileRoundTrip();
    void pcFilesTheWindowCannotShow_data();
    void pcFilesTheWindowCannotShow();
    void assistantLeadsToTheImport();

private:
    // Drives the picker: library, type, file (for members), then opens `object`.
    void pick(const QString &type, const QString &file, const QString &object);

    ExplainWindowFixture m_fixture;
    // Filled by pick's handler while the picker is open, so a test can check what was offered
    // after it has closed.
    QStringList m_listed;
};

void tst_ExplainImports::initTestCase()
{
    QVERIFY(m_fixture.start());
}

void tst_ExplainImports::init()
{
    m_fixture.reset();
    m_listed.clear();
}

void tst_ExplainImports::cleanup()
{
    m_fixture.closeWindows();
}

void tst_ExplainImports::pick(const QString &type, const QString &file, const QString &object)
{
    // Only stored here; it runs later when the form opens the picker modally, so its arguments are
    // captured by value.
    m_fixture.dialogs = [this, type, file, object](QDialog *dialog) -> int {
        auto *picker = qobject_cast<TOpen400SqlForm *>(dialog);
        if (!picker)
            return QDialog::Rejected;
        // Setting an index in code does not emit activated, so each choice is followed by the
        // signal a user's choice would send.
        picker->Lib->setEditText(QStringLiteral("sample"));
        picker->ObjType->setCurrentIndex(picker->ObjType->findText(type));
        emit picker->ObjType->activated(picker->ObjType->currentIndex());
        if (!file.isEmpty()) {
            // The popup is opened and closed as a user would before the file is looked up among
            // the items.
            picker->FileName->showPopup();
            picker->FileName->hidePopup();
            picker->FileName->setCurrentIndex(picker->FileName->findText(file));
            emit picker->FileName->activated(picker->FileName->currentIndex());
        }
        m_listed = listed(*picker);
        const auto items = picker->ObjView->findItems(object, Qt::MatchExactly);
        // An object missing from the list rejects the picker; the caller's m_listed check then
        // shows what was listed.
        if (items.isEmpty())
            return QDialog::Rejected;
        emit picker->ObjView->itemClicked(items.first(), 0);
        picker->OpenClick();
        // The picker's own result is passed back, so the form sees accepted only when OpenClick
        // accepted it.
        return picker->result();
    };
}

void tst_ExplainImports::importFromHostObject_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("object");
    QTest::addColumn<QStringList>("lines");
    // Empty command lists mean that row's import sends no commands at all.
    QTest::addColumn<QStringList>("commands");
    QTest::newRow("program") << "Programs (*PGM)" << "" << "ORDPGM"
                             << QStringList{"SQL extracted from SAMPLE/ORDPGM *PGM",
                                            "",
                                            "SELECT ORDERNO, TOTAL FROM SAMPLE/ORDERS",
                                            "    WHERE CUSTNO =  ?  AND STATUS =  ?  ORDER BY TOTAL DESC",
                                            planSaved,
                                            "",
                                            "UPDATE SAMPLE/ITEM SET PRICE =  ? , DESCR =  ?  WHERE ITEMNO = ?",
                                            "     ",
                                            planSaved}
                             << QStringList{};
    QTest::newRow("service program")
        << "Service program (*SRVPGM)" << "" << "CUSTSRV"
        << QStringList{"SQL extracted from SAMPLE/CUSTSRV *SRVPGM", "",
                       "SELECT NAME, CITY INTO  ? ,  ?  FROM SAMPLE/CUSTOMER WHERE", "    CUSTNO =  ? ", planSaved}
        << QStringList{};
    QTest::newRow("package") << "SQL package (*SQLPKG)" << "" << "ORDPKG"
                             << QStringList{"SQL extracted from SAMPLE/ORDPKG *SQLPKG", "",
                                            "SELECT COUNT(*) FROM SAMPLE/ORDERLINE WHERE ITEMNO = ?", planSaved}
                             << QStringList{};
    // Differs from the Query Manager row only in the object and ALWQRYDFN (*ONLY here, *NO there);
    // both build a work source file in QTEMP and delete it afterwards.
    QTest::newRow("query definition")
        << "Query/400 query (*QRYDFN)" << "" << "CUSTQRY"
        << QStringList{"SQL extracted from SAMPLE/CUSTQRY *QRYDFN", "",
                       "SELECT CUSTNO, NAME, CITY FROM SAMPLE/CUSTOMER WHERE CITY = 'LYON' ORDER BY", "NAME"}
        << QStringList{"CRTSRCPF FILE(QTEMP/QRYSQL) RCDLEN(92) MBR(*FILE) SYSTEM(*LCL) EXPDATE(*NONE) SIZE(*NOMAX) "
                       "AUT(*ALL)",
                       "RTVQMQRY QMQRY(SAMPLE/CUSTQRY) SRCFILE(QTEMP/QRYSQL) SRCMBR(QRYSQL) ALWQRYDFN(*ONLY)",
                       "DLTF FILE(QTEMP/QRYSQL)"};
    QTest::newRow("query manager query")
        << "Query manager query (*QMQRY)" << "" << "ORDQM"
        << QStringList{"SQL extracted from SAMPLE/ORDQM *QMQRY", "",
                       "SELECT ORDERNO, CUSTNO, TOTAL FROM SAMPLE/ORDERS WHERE STATUS = 'O' AND TOTAL >",
                       "500 ORDER BY TOTAL DESC"}
        << QStringList{"CRTSRCPF FILE(QTEMP/QRYSQL) RCDLEN(92) MBR(*FILE) SYSTEM(*LCL) EXPDATE(*NONE) SIZE(*NOMAX) "
                       "AUT(*ALL)",
                       "RTVQMQRY QMQRY(SAMPLE/ORDQM) SRCFILE(QTEMP/QRYSQL) SRCMBR(QRYSQL) ALWQRYDFN(*NO)",
                       "DLTF FILE(QTEMP/QRYSQL)"};
    // Member text comes back line by line as written, comment included, with no access-plan lines.
    QTest::newRow("source member")
        << "Source member (*MBR)" << "QSQLSRC" << "OPENORD"
        << QStringList{"SQL extracted from SAMPLE/QSQLSRC OPENORD", "", "-- Open orders of the big customers",
                       "SELECT O.ORDERNO, O.TOTAL, C.NAME", "FROM SAMPLE/ORDERS O, SAMPLE/CUSTOMER C",
                       "WHERE O.CUSTNO = C.CUSTNO", "AND O.STATUS = 'O'", "ORDER BY O.TOTAL DESC;"}
        << QStringList{"DSPFD FILE(SAMPLE/QSQLSRC) TYPE(*MBRLIST) OUTPUT(*OUTFILE) FILEATR(*PF) OUTFILE(QTEMP/MBRLIST) "
                       "OUTMBR(*FIRST *REPLACE)",
                       "OVRDBF FILE(SRCFILE) TOFILE(SAMPLE/QSQLSRC) MBR(OPENORD) SECURE(*YES) OVRSCOPE(*JOB) "
                       "OPNSCOPE(*JOB)",
                       "DLTOVR FILE(SRCFILE) LVL(*JOB)"};
}

void tst_ExplainImports::importFromHostObject()
{
    QFETCH(QString, type);
    QFETCH(QString, file);
    QFETCH(QString, object);
    QFETCH(QStringList, lines);
    QFETCH(QStringList, commands);
    TSqlExplainForm *form = m_fixture.openWindow();
    QVERIFY(form);
    // Another system made active changes nothing: the commands go to the window's
    // connection, where their output in QTEMP is read back.
    ActiveHost elsewhere;
    QVERIFY2(elsewhere.error().isEmpty(), qPrintable(elsewhere.error()));
    // This text appears in no expected list, so the import must replace what the pane held.
    pane(form)->setPlainText(QStringLiteral("old text"));
    pick(type, file, object);
    // pick only installs the handler, so clearing here keeps just the commands of the import
    // itself.
    m_fixture.host().clearLog();
    form->findChild<QAction *>(QStringLiteral("ToolButton23"))->trigger();
    QVERIFY2(m_fixture.boxes.isEmpty(), qPrintable(m_fixture.boxes.join(u'\n')));
    // Only the picker ran modally; sign-on is left out by the fixture.
    QCOMPARE(m_fixture.shownDialogs, QStringList{"TOpen400SqlForm"});
    QVERIFY2(m_listed.contains(object), qPrintable(m_listed.join(u' ')));
    QCOMPARE(paneLines(form), lines);
    QCOMPARE(m_fixture.host().commands(), commands);
    QCOMPARE(elsewhere.programsCalled(), QStringList());
    // The heading is underlined, the statements are not.
    const QTextBlock heading = pane(form)->document()->firstBlock();
    QVERIFY(heading.begin().fragment().charFormat().fontUnderline());
    // Two blocks on: the heading is followed by an empty line, then the first statement line.
    QVERIFY(!heading.next().next().begin().fragment().charFormat().fontUnderline());
    // Members are not coloured; the rest is, with its statements in bold.
    QTextBlock statement = heading.next();
    // Skips the heading and, for the source member, its comment line; every row has a SELECT line.
    while (statement.isValid() && !statement.text().startsWith(QLatin1String("SELECT")))
        statement = statement.next();
    QVERIFY(statement.isValid());
    const bool bold = statement.begin().fragment().charFormat().fontWeight() >= QFont::Bold;
    QCOMPARE(bold, type != QLatin1String("Source member (*MBR)"));
}

void tst_ExplainImports::pickerReopensWithTheLastChoice()
{
    TSqlExplainForm *form = m_fixture.openWindow();
    QVERIFY(form);
    pick(QStringLiteral("Source member (*MBR)"), QStringLiteral("QSQLSRC"), QStringLiteral("ITEMSALE"));
    form->ToolButton23Click();
    QCOMPARE(m_listed, (QStringList{"ITEMSALE", "OPENORD"}));
    // Built directly rather than through the hook, with the same connection and parent; it must
    // come up with the previous choices, the library shown in upper case though it was typed in
    // lower.
    TOpen400SqlForm again(m_fixture.connection(), form);
    QCOMPARE(again.Lib->currentText(), QStringLiteral("SAMPLE"));
    QCOMPARE(again.FileName->currentText(), QStringLiteral("QSQLSRC"));
    QCOMPARE(again.ObjType->currentText(), QStringLiteral("Source member (*MBR)"));
    QVERIFY(again.FileName->isVisibleTo(&again));
    QCOMPARE(listed(again), (QStringList{"ITEMSALE", "OPENORD"}));
    // The type list: every type the picker offers lists the sample library's objects.
    again.ObjType->setCurrentIndex(0);
    emit again.ObjType->activated(0);
    QCOMPARE(listed(again), QStringList{"ORDPGM"});
    QVERIFY(!again.FileName->isVisibleTo(&again));
    again.DetailsClick();
    // Details shows the tree's header.
    QVERIFY(!again.ObjView->isHeaderHidden());
}

void tst_ExplainImports::pickerWithoutSelectionStaysOpen()
{
    TSqlExplainForm *form = m_fixture.openWindow();
    QVERIFY(form);
    TOpen400SqlForm picker(m_fixture.connection(), form);
    picker.OpenClick();
    // Opening with nothing selected shows one box and leaves the picker not accepted.
    QCOMPARE(m_fixture.boxes, QStringList{"No object is currently selected."});
    QCOMPARE(picker.result(), int(QDialog::Rejected));
}

void tst_ExplainImports::badNamesSendNothing()
{
    TSqlExplainForm *form = m_fixture.openWindow();
    QVERIFY(form);
    m_fixture.host().clearLog();
    // Names carrying a closing parenthesis and further parameter text: each LoadSql returns false
    // with its own box, and neither a command nor a call reaches the host.
    QVERIFY(!form->LoadSql(QStringLiteral("SAMPLE"), QStringLiteral("X) CLRLIB(SAMPLE"), QStringLiteral("*QRYDFN"), QString()));
    QVERIFY(!form->LoadSql(QStringLiteral("SAMPLE"), QStringLiteral("OPENORD"), QStringLiteral("*MBR"),
                           QStringLiteral("QSQLSRC) MBR(X")));
    QCOMPARE(m_fixture.boxes.size(), 2);
    QVERIFY(m_fixture.host().commands().isEmpty());
    QVERIFY(m_fixture.host().calls().isEmpty());
}

void tst_ExplainImports::failedRetrievalLeavesTheHeading()
{
    TSqlExplainForm *form = m_fixture.openWindow();
    QVERIFY(form);
    // A query definition is not a Query Manager query: the host refuses it.
    QVERIFY(!form->LoadSql(QStringLiteral("SAMPLE"), QStringLiteral("CUSTQRY"), QStringLiteral("*QMQRY"), QString()));
    QCOMPARE(m_fixture.shownDialogs, QStringList{"TShowException"});
    // Only the heading and the blank line after it remain in the pane.
    QCOMPARE(paneLines(form), (QStringList{"SQL extracted from SAMPLE/CUSTQRY *QMQRY", ""}));
    // The work file went all the same: the next retrieval makes it anew.
    m_fixture.shownDialogs.clear();
    QVERIFY(form->LoadSql(QStringLiteral("SAMPLE"), QStringLiteral("CUSTQRY"), QStringLiteral("*QRYDFN"), QString()));
    QVERIFY(m_fixture.shownDialogs.isEmpty());
}

void tst_ExplainImports::pcFileRoundTrip()
{
    TSqlExplainForm *form = m_fixture.openWindow();
    QVERIFY(form);
    // The default name before any file is opened or saved; a refused open leaves it so.
    QCOMPARE(form->DefaultFileName(), QStringLiteral("AS400.SQL"));
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("orders.sql"));
    // Non-ASCII text and two lines check the file survives a save and open unchanged.
    const QString text = QStringLiteral("SELECT * FROM SAMPLE/ORDERS WHERE NOTE = 'déjà vu';\nSELECT 1 FROM T");
    QString title;
    // Captures by reference; one handler serves both the save and the open dialog, and `title`
    // tells which ran.
    m_fixture.dialogs = [&](QDialog *dialog) -> int {
        auto *files = qobject_cast<QFileDialog *>(dialog);
        if (!files)
            return QDialog::Rejected;
        title = files->windowTitle();
        files->selectFile(path);
        static_cast<QDialog *>(files)->accept();
        return files->result();
    };
    pane(form)->setPlainText(text);
    form->findChild<QAction *>(QStringLiteral("ToolButton21"))->trigger();
    QCOMPARE(title, QStringLiteral("Save SQL text file"));
    QVERIFY(QFile::exists(path));
    pane(form)->clear();
    form->findChild<QAction *>(QStringLiteral("ToolButton20"))->trigger();
    QCOMPARE(title, QStringLiteral("Open SQL text file"));
    QCOMPARE(pane(form)->toPlainText(), text);
    // Opening a file makes its path the default name.
    QCOMPARE(form->DefaultFileName(), path);
    // Coloured on loading: both statements bold.
    QVERIFY(pane(form)->document()->lastBlock().begin().fragment().charFormat().fontWeight() >= QFont::Bold);
    // Saving over the file asks first; No keeps it.
    m_fixture.answer = Dialogs::No;
    pane(form)->setPlainText(QStringLiteral("other"));
    form->ToolButton21Click();
    QCOMPARE(m_fixture.boxes.size(), 1);
    form->ToolButton20Click();
    QCOMPARE(pane(form)->toPlainText(), text);
}

void tst_ExplainImports::pcFilesTheWindowCannotShow_data()
{
    QTest::addColumn<QByteArray>("contents");
    QTest::addColumn<QString>("kind"); // "file", or "fifo" for a pipe in its place
    QTest::addColumn<QString>("refusal"); // %1: the file's path
    const QString notText = QStringLiteral("%1 is not a text file.  The SQL window opens text files only.");
    QTest::newRow("binary") << QByteArray("SELECT\0\x01\x02\xff FROM T", 23) << "file" << notText;
    QTest::newRow("control characters") << QByteArray(200, '\x01').prepend("SELECT 1;\n") << "file" << notText;
    QByteArray large;
    // Stops once past 4 MiB (4194304 bytes); each line is 35 bytes, so the file ends between
    // 4194305 and 4194339 bytes, which both sides of the message round to 4.0 MB.
    while (large.size() <= 4 * 1024 * 1024)
        large += "SELECT ORDERNO FROM SAMPLE/ORDERS;\n";
    QTest::newRow("too large")
        << large << "file"
        << QStringLiteral("%1 is too large for the SQL window: it holds 4.0 MB, the window at most 4.0 MB.");
    // The contents go unused; a named pipe is made at the path instead of a file.
    QTest::newRow("a pipe") << QByteArray() << "fifo" << QStringLiteral("Cannot read %1: it is not a file.");
}

void tst_ExplainImports::pcFilesTheWindowCannotShow()
{
    QFETCH(QByteArray, contents);
    QFETCH(QString, kind);
    QFETCH(QString, refusal);
    TSqlExplainForm *form = m_fixture.openWindow();
    QVERIFY(form);
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("unreadable.sql"));
    if (kind == QLatin1String("fifo")) {
        // POSIX call, with read and write for the owner only.
        QVERIFY(::mkfifo(QFile::encodeName(path).constData(), 0600) == 0);
    } else {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(contents) == contents.size());
    }
    m_fixture.dialogs = [&](QDialog *dialog) -> int {
        auto *files = qobject_cast<QFileDialog *>(dialog);
        if (!files)
            return QDialog::Rejected;
        files->selectFile(path);
        static_cast<QDialog *>(files)->accept();
        return files->result();
    };
    const QString kept = QStringLiteral("SELECT CUSTNO FROM SAMPLE/CUSTOMER");
    pane(form)->setPlainText(kept);
    form->ToolButton20Click();
    // Exactly one box, the refusal with the path filled in; the pane keeps its text and the
    // default name stays unchanged.
    QCOMPARE(m_fixture.boxes, QStringList{refusal.arg(path)});
    QCOMPARE(pane(form)->toPlainText(), kept);
    QCOMPARE(form->DefaultFileName(), QStringLiteral("AS400.SQL"));
}

void tst_ExplainImports::assistantLeadsToTheImport()
{
    Registry registry;
    QVERIFY(registry.openKey(TSqlWiz1Form::key(), true));
    // Written false before the window opens; the assistant must then be the first dialog run
    // modally.
    registry.writeBool(QStringLiteral("SqlWizard1"), false);
    m_fixture.dialogs = [](QDialog *dialog) -> int {
        if (auto *assistant = qobject_cast<TSqlWiz1Form *>(dialog)) {
            // Choosing the PC file leads to a file dialog, which this handler rejects.
            assistant->PcSql->setChecked(true);
            assistant->DoNotShow->setChecked(true);
            assistant->OkClick();
            return assistant->result();
        }
        return QDialog::Rejected;
    };
    QVERIFY(m_fixture.openWindow(QStringLiteral("EXPLAIN")));
    // The file dialog follows the assistant, and the window still opens.
    QCOMPARE(m_fixture.shownDialogs, (QStringList{"TSqlWiz1Form", "QFileDialog"}));
}

// Creates a QApplication, which the widgets need.
QTEST_MAIN(tst_ExplainImports)
#include "tst_ExplainImports.moc"
