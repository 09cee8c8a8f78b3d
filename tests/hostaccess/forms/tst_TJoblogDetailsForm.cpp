/*
 * Tests the joblog details window against the in-process host: how it loads and joins records, its
 * caption, find, its print, font and colour commands, how its appearance is kept in the registry,
 * and what it does without a connection or when opened from the error box. One ActiveHost serves
 * every test. init clears the host's log and the saved appearance, and cleanup resets the host
 * delay and the modal hook, so no test sees another's state.
 */
#include "hostaccess/TBsCall.h"
#include "hostaccess/wire/TBsDescriptor.h"
#include "hostaccess/forms/TJoblogDetailsForm.h"
#include "hostaccess/TRunCmd.h"
#include "platform/Application.h"
#include "platform/Dialogs.h"
#include "platform/Registry.h"
#include "tests/fixtures/ActiveHost.h"

#include <QColorDialog>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontDialog>
#include <QFontInfo>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QtTest>

namespace {

// The form keeps its appearance under this key; init deletes it so each test starts from the
// defaults.
const QString appearanceKey =
    QStringLiteral("\\SOFTWARE\\Quillantrex\\Corvellinthra\\Views\\JoblogDetails");

// The text of a record as the host pads it.
QString padded(const QString &text)
{
    // The expected lines drop each record's leading marker character and keep 131 characters, one
    // less than the 132-character DATA field. leftJustified pads with blanks and never cuts, so
    // padded("one") is "one" followed by 128 blanks.
    return text.leftJustified(131);
}

QStringList logLines(const TJoblogDetailsForm &form)
{
    return form.Log->toPlainText().split(QLatin1Char('\n'));
}

// A font that really is fixed pitch: the "monospace" alias may map to a font whose
// file lacks the mono flag, depending on the fonts installed.
QFont fixedPitchFont()
{
    for (const QString &family : QFontDatabase::families()) {
        const QFont font(family);
        // Two checks are made: the database's claim for the family, and what QFontInfo resolves
        // for an actual font. The system fixed font is the fallback when no family passes both.
        if (QFontDatabase::isFixedPitch(family) && QFontInfo(font).fixedPitch())
            return font;
    }
    return QFontDatabase::systemFont(QFontDatabase::FixedFont);
}

} // namespace

class tst_TJoblogDetailsForm : public QObject
{
    Q_OBJECT

private slots:
    // A host that failed to start fails the whole run here with its reason, instead of each test
    // failing on its own.
    void initTestCase() { QVERIFY2(m_host.error().isEmpty(), qPrintable(m_host.error())); }
    void init();
    void cleanup();

    void listsMessagesMostRecentFirst();
    void loadWaitsWhileTheScreenStaysAlive();
    void continuedRecordsJoin_data();
    void continuedRecordsJoin();
    void appearanceSurvivesReopening();
    void fontStylesFromRegistry();
    void findSearchesForward();
    void commandsGoThroughTheirDialogs();
    void chosenFontSavesItsPitch_data();
    void chosenFontSavesItsPitch();
    void noConnectionSaysSo();
    void keptCallMessageShowsErrorBoxThenJoblog();

private:
    ActiveHost m_host;
};

void tst_TJoblogDetailsForm::init()
{
    m_host.clearLog();
    Registry().deleteKey(appearanceKey);
}

void tst_TJoblogDetailsForm::cleanup()
{
    // Reset here rather than in the test, so a failing comparison that returns early still leaves
    // no delay for the next test.
    m_host.faults().setDelay(0);
    Dialogs::setModalHook({});
}

// The load runs behind the host wait: timers tick (the progress box's among them)
// and the input filter holds while the host takes its time.
void tst_TJoblogDetailsForm::loadWaitsWhileTheScreenStaysAlive()
{
    TJoblogDetailsForm form(nullptr, m_host.connection());
    // A delay on the host's answers gives the 10 ms ticker time to fire during the load.
    m_host.faults().setDelay(300);
    int ticks = 0;
    int filteredTicks = 0;
    QTimer ticker;
    ticker.setInterval(10);
    connect(&ticker, &QTimer::timeout, [&] {
        ++ticks;
        if (Application::inputFilter())
            ++filteredTicks;
    });
    ticker.start();
    form.RefreshClick();
    ticker.stop();

    QVERIFY2(filteredTicks >= 5, qPrintable(QString::number(filteredTicks)));
    // The ticker can fire only while events are processed, which here happens only inside
    // RefreshClick; equal counts mean the input filter was set at every tick of the wait.
    QCOMPARE(filteredTicks, ticks);
    QCOMPARE(m_host.host().calls().size(), 1);
    QVERIFY(form.isEnabled());
    QVERIFY(!Application::inputFilter());
}

// A long server message, continued over several records, comes back whole as the
// first line; the caption names the host's count and job.
void tst_TJoblogDetailsForm::listsMessagesMostRecentFirst()
{
    // The message is 24 + 150 + 16 = 190 characters, too long for one 131-character line, so it
    // arrives over several records.
    const QString longText = QStringLiteral("Object NOSUCH not found ") + QString(150, QLatin1Char('x'))
                             + QStringLiteral(" end of message.");
    m_host.faults().injectServerMessage(longText);
    TRunCmd run(m_host.connection());
    // DisplayError off keeps the failed command from showing a box; clearLog then drops its calls
    // so only the form's load is counted.
    run.DisplayError = false;
    run.AddCmd(QStringLiteral("SNDPGMMSG MSG('x')"));
    run.Execute();
    QVERIFY(run.ErrorOccurred());
    m_host.clearLog();

    TJoblogDetailsForm form(nullptr, m_host.connection());
    form.show();
    // The load finishes after show, so the test polls until the caption leaves its initial text.
    QTRY_VERIFY(form.windowTitle() != TJoblogDetailsForm::initialCaption());

    const QList<ReceivedCall> calls = m_host.host().calls();
    QCOMPARE(calls.size(), 1);
    QCOMPARE(calls.first().program, QStringLiteral("YKJOBLOGDT"));
    QCOMPARE(calls.first().parameters.value(QStringLiteral("NUMMSGS")), QStringLiteral("0"));
    const QStringList lines = logLines(form);
    // All 190 characters, spread over several records, must be found together in the first line,
    // the most recent message.
    QVERIFY2(lines.first().contains(longText), qPrintable(lines.first()));
    QVERIFY(lines.last().contains(QLatin1String("started")));
    // The caption's count is the number of lines shown, and the job is the one the host recorded
    // for the call.
    QCOMPARE(form.windowTitle(),
             QStringLiteral("Last %1 joblog messages for job %2, beginning with the most recent")
                 .arg(lines.size())
                 .arg(calls.first().job));
    QVERIFY(form.isEnabled());
    QVERIFY(!form.Log->textCursor().hasSelection());
}

void tst_TJoblogDetailsForm::continuedRecordsJoin_data()
{
    QTest::addColumn<QStringList>("records");
    QTest::addColumn<QStringList>("lines");
    // Traced: "Mfirst" and "Mnext" carry M, so they join " last", which ends the line; " third"
    // stands alone.
    QTest::newRow("M joins the next record, blanks kept")
        << QStringList{"Mfirst", "Mnext", " last", " third"}
        << QStringList{padded("first") + padded("next") + padded("last"), padded("third")};
    // A trailing M record has no next record to join, but its text must still become a line.
    QTest::newRow("a last M record still makes its line")
        << QStringList{" one", "Mtwo"} << QStringList{padded("one"), padded("two")};
}

void tst_TJoblogDetailsForm::continuedRecordsJoin()
{
    QFETCH(QStringList, records);
    QFETCH(QStringList, lines);
    // Replaces the host's joblog program with one that returns a single 132-character DATA field
    // and exactly these records.
    m_host.host().registerProgram(QStringLiteral("YKJOBLOGDT"), [records](ProgramCall &call) {
        QList<FieldDescription> fields{FieldDescription(QStringLiteral("DATA"), Wire::RemoteChar, 132)};
        call.describe(fields);
        for (const QString &record : records)
            call.addRecord({record});
    });
    TJoblogDetailsForm form(nullptr, m_host.connection());
    form.RefreshClick();
    QCOMPARE(logLines(form), lines);
    QCOMPARE(form.windowTitle(), QStringLiteral("Additional joblog messages, most recent first"));
}

void tst_TJoblogDetailsForm::appearanceSurvivesReopening()
{
    {
        TJoblogDetailsForm form(nullptr, m_host.connection());
        form.AutoRefresh = false;
        form.show();
        // The default action sets green text on black; after Exit1 and the end of the scope, those
        // values must be in the registry.
        form.findChild<QAction *>(QStringLiteral("As400Default1"))->trigger();
        form.findChild<QAction *>(QStringLiteral("Exit1"))->trigger();
    }
    TJoblogDetailsForm reopened(nullptr, m_host.connection());
    QCOMPARE(reopened.textColor(), QColor(0, 255, 0));
    QCOMPARE(reopened.backgroundColor(), QColor(Qt::black));
    Registry key;
    QVERIFY(key.openKeyReadOnly(appearanceKey));
    // QColor(0, 255, 0) is stored as 255 × 256 = 65280, and black as 0.
    QCOMPARE(key.readInteger(QStringLiteral("FONTCOLOR")), 65280);
    QCOMPARE(key.readInteger(QStringLiteral("BACKGROUNDCOLOR")), 0);
}

void tst_TJoblogDetailsForm::fontStylesFromRegistry()
{
    Registry key;
    // These are written before the form exists, so its constructor must read them; nothing sets
    // underline, so it must stay off.
    QVERIFY(key.openKey(appearanceKey, true));
    key.writeBool(QStringLiteral("FONTBOLD"), true);
    key.writeBool(QStringLiteral("FONTITALIC"), true);
    key.writeInteger(QStringLiteral("FONTSIZE"), 11);
    TJoblogDetailsForm form(nullptr, m_host.connection());
    QVERIFY(form.Log->font().bold());
    QVERIFY(form.Log->font().italic());
    QVERIFY(!form.Log->font().underline());
    QCOMPARE(form.Log->font().pointSize(), 11);
}

void tst_TJoblogDetailsForm::findSearchesForward()
{
    TJoblogDetailsForm form(nullptr, m_host.connection());
    form.AutoRefresh = false;
    form.Log->setPlainText(QStringLiteral("alpha beta\nBeta gamma\nbetamax"));

    // With case ignored and whole words only, "beta" is found at 6 in "alpha beta", then "Beta" at
    // 11, just after the first line's 11 characters.
    form.setFindOptions(QStringLiteral("beta"), false, true);
    form.FindDialog1Find();
    QCOMPARE(form.Log->textCursor().selectionStart(), 6);
    form.FindDialog1Find();
    QCOMPARE(form.Log->textCursor().selectionStart(), 11);
    form.FindDialog1Find(); // "betamax" is no whole word
    // With no further whole-word match, the selection is dropped and the cursor goes back to 0.
    QVERIFY(!form.Log->textCursor().hasSelection());
    QCOMPARE(form.Log->textCursor().position(), 0);

    // Now case counts and whole words do not. The search starts at 0, skips the lowercase "beta"
    // at 6 and finds "Beta" at 11, while "betamax" never matches.
    form.setFindOptions(QStringLiteral("Beta"), true, false);
    form.FindDialog1Find();
    QCOMPARE(form.Log->textCursor().selectionStart(), 11);
    form.setFindOptions(QStringLiteral("delta"), false, false);
    form.FindDialog1Find();
    QVERIFY(!form.Log->textCursor().hasSelection());
    QCOMPARE(form.Log->textCursor().position(), 0);
}

// Print, font and background each run their dialog; what the user chooses there
// reaches the printer file and the log.
void tst_TJoblogDetailsForm::commandsGoThroughTheirDialogs()
{
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("joblog.pdf"));
    // The hook stands in for the user: it sends printing to a PDF in the temporary directory,
    // picks 14 points and the colour (0, 0, 128), then accepts each dialog.
    Dialogs::setModalHook([&](QDialog *dialog) {
        if (auto *print = qobject_cast<QPrintDialog *>(dialog)) {
            print->printer()->setOutputFormat(QPrinter::PdfFormat);
            print->printer()->setOutputFileName(pdf);
        } else if (auto *font = qobject_cast<QFontDialog *>(dialog)) {
            QFont chosen = font->currentFont();
            chosen.setPointSize(14);
            font->setCurrentFont(chosen);
        } else if (auto *color = qobject_cast<QColorDialog *>(dialog)) {
            color->setCurrentColor(QColor(0, 0, 128));
        }
        return int(QDialog::Accepted);
    });
    TJoblogDetailsForm form(nullptr, m_host.connection());
    form.AutoRefresh = false;
    form.Log->setPlainText(QStringLiteral("CPF9801 Object not found."));
    form.findChild<QAction *>(QStringLiteral("Print1"))->trigger();
    form.findChild<QAction *>(QStringLiteral("Font1"))->trigger();
    form.findChild<QAction *>(QStringLiteral("BackgroundColors1"))->trigger();

    QVERIFY(QFileInfo(pdf).size() > 0);
    QCOMPARE(form.Log->font().pointSize(), 14);
    QCOMPARE(form.backgroundColor(), QColor(0, 0, 128));
}

void tst_TJoblogDetailsForm::chosenFontSavesItsPitch_data()
{
    QTest::addColumn<QString>("savedFlag");
    QTest::addColumn<QFont>("chosen");
    QTest::addColumn<QString>("flag");
    const QFont fixed = fixedPitchFont();
    // The dialog offers fixed-pitch fonts only.
    QTest::newRow("variable, then a fixed font") << "FONTVARIABLE" << fixed << "FONTFIXED";
    QTest::newRow("default, then a fixed font") << "FONTDEFAULT" << fixed << "FONTFIXED";
}

void tst_TJoblogDetailsForm::chosenFontSavesItsPitch()
{
    QFETCH(QString, savedFlag);
    QFETCH(QFont, chosen);
    QFETCH(QString, flag);
    // This guards the data: if the chosen font did not resolve to fixed pitch on this machine, the
    // expected flag would not describe it.
    QCOMPARE(QFontInfo(chosen).fixedPitch(), flag == "FONTFIXED");
    Registry key;
    QVERIFY(key.openKey(appearanceKey, true));
    key.writeBool(savedFlag, true);
    Dialogs::setModalHook([&](QDialog *dialog) {
        qobject_cast<QFontDialog *>(dialog)->setCurrentFont(chosen);
        return int(QDialog::Accepted);
    });
    {
        TJoblogDetailsForm form(nullptr, m_host.connection());
        form.AutoRefresh = false;
        form.show();
        form.findChild<QAction *>(QStringLiteral("Font1"))->trigger();
        form.findChild<QAction *>(QStringLiteral("Exit1"))->trigger();
    }
    Dialogs::setModalHook({});
    // Exactly one of the three flags must be true after saving: the saved one is cleared and the
    // chosen pitch's flag is set.
    for (const char *each : {"FONTDEFAULT", "FONTVARIABLE", "FONTFIXED"})
        QCOMPARE(key.readBool(QString::fromLatin1(each)), flag == QLatin1String(each));
}

void tst_TJoblogDetailsForm::noConnectionSaysSo()
{
    BoxRecorder boxes;
    TJoblogDetailsForm form(nullptr, nullptr);
    form.RefreshClick();
    QCOMPARE(boxes.texts, QStringList{TJoblogDetailsForm::noSystemText()});
    QVERIFY(m_host.host().calls().isEmpty());
    QVERIFY(form.isEnabled());
}

// A call without its own error handler shows its message at the end through the
// error box; Details there opens the joblog window of the call's own connection.
void tst_TJoblogDetailsForm::keptCallMessageShowsErrorBoxThenJoblog()
{
    BoxRecorder boxes; // a joblog of no system would say so here
    // true answers the error box with Accepted, the choice that opens the joblog window.
    ModalRecorder windows(true);
    // The recorder answers the joblog window without running it, so its load is started here; that
    // load's call is what puts YKJOBLOGDT in programsCalled.
    windows.inspect = [](QDialog *dialog) {
        if (auto *joblog = qobject_cast<TJoblogDetailsForm *>(dialog))
            joblog->RefreshClick();
    };
    m_host.faults().injectServerMessage(QStringLiteral("Not authorized to program."));
    qint32 id = 0;
    TBsDescriptor parms;
    parms.DefineParm(QStringLiteral("ID"), &id, Wire::RemoteLong, 4, Wire::UsageOut);
    TBsCall call(m_host.connection());
    call.setProgramName(QStringLiteral("YKGENID"));
    call.setParmDescriptor(&parms);
    call.Call();
    QVERIFY(call.Error());
    QCOMPARE(m_host.programsCalled(), (QStringList{QStringLiteral("YKGENID"), QStringLiteral("YKJOBLOGDT")}));
    // No box means the joblog window found a system: the connection of the failed call.
    QCOMPARE(boxes.texts, QStringList());
    QCOMPARE(windows.windows,
             (QStringList{QStringLiteral("TShowException"), QStringLiteral("TJoblogDetailsForm")}));
    QCOMPARE(windows.errorTexts.size(), 1);
    QVERIFY(windows.errorTexts.first().contains(QLatin1String("Not authorized to program.")));
}

QTEST_MAIN(tst_TJoblogDetailsForm)
#include "tst_TJoblogDetailsForm.moc"
