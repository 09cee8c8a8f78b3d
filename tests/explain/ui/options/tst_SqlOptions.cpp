/*
 * Tests the SQL options dialog TSqlOptForm and the SqlOptionsModel behind it. Model tests run
 * ExplainOptions through load and then applied, and applied reports a refused value through its
 * error out-parameter. badValuesApplyNothing shows that fields set before the bad one are not
 * written either. Message boxes and modal dialogs go through Dialogs hooks installed once: boxes
 * are recorded and answered Ok, and modal dialogs reach the per-test m_dialogs callback or are
 * rejected. Form tests build a TSqlOptForm over a local ExplainOptions and QTextEdit, a host level
 * string and two library names. They check which tabs show, when edits reach the options, and the
 * font and help handling.
 */
#include "clientshell/HelpFile.h"
#include "clientshell/widgets/TBsObjCombo.h"
#include "explain/ui/options/SqlOptionsModel.h"
#include "explain/ui/options/TSqlOptForm.h"
#include "platform/Application.h"
#include "platform/Dialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTextBlock>
#include <QTextEdit>
#include <QtTest>

namespace {

// Host level given to forms in tests that do not check which pages are shown.
const QString current = QStringLiteral("V07R04M00");

// Lists the titles of visible tabs only, since pages that do not fit the host level are hidden
// rather than removed.
QStringList shownPages(const TSqlOptForm &form)
{
    QStringList names;
    for (int page = 0; page < form.pages->count(); ++page) {
        if (form.pages->isTabVisible(page))
            names << form.pages->tabText(page);
    }
    return names;
}

} // namespace

class tst_SqlOptions : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void unchangedOptionsComeBack_data();
    void unchangedOptionsComeBack();
    void planChoices();
    void libraryListRules();
    void badValuesApplyNothing_data();
    void badValuesApplyNothing();
    void numbersForIntegerSettings_data();
    void numbersForIntegerSettings();
    void pagesFollowTheHostLevel();
    void dialogAppliesOnlyOnApplyOrOk();
    void fontTakesEffectAtOnce();
    void helpOpensTheDialogsTopic();

private:
    // Texts of every message box shown during the current test.
    QStringList m_boxes;
    // Answers modal dialogs for the current test; when empty, the hook rejects them.
    std::function<int(QDialog *)> m_dialogs;
};

void tst_SqlOptions::initTestCase()
{
    // Every box is answered Ok and its text kept, so tests count refusals without a user.
    Dialogs::setResponder([this](const Dialogs::Box &box) {
        m_boxes << box.text;
        return Dialogs::Ok;
    });
    Dialogs::setModalHook([this](QDialog *dialog) { return m_dialogs ? m_dialogs(dialog) : int(QDialog::Rejected); });
}

// Clears the boxes, and drops a previous test's dialog handler so it cannot answer this test's
// dialogs.
void tst_SqlOptions::init()
{
    m_boxes.clear();
    m_dialogs = {};
}

// libList is the stored list, returned the list applied gives back, and stored the
// FORCE_JOIN_ORDER value. Each library is followed by one blank, so "SAMPLE QGPL" comes back as
// "SAMPLE QGPL ".
void tst_SqlOptions::unchangedOptionsComeBack_data()
{
    QTest::addColumn<QString>("libList");
    QTest::addColumn<QString>("returned");
    QTest::addColumn<QString>("stored"); // FORCE_JOIN_ORDER, which offers *DEFAULT, *NO, *YES
    QTest::newRow("default list") << "*DEFAULT" << "*DEFAULT" << "*YES";
    QTest::newRow("several libraries") << "SAMPLE QGPL" << "SAMPLE QGPL " << "*DEFAULT";
    QTest::newRow("value no list offers") << "*DEFAULT" << "*DEFAULT" << "*DIST";
}

// Sets every field away from its default, then loads and applies it unchanged; each field must
// come back, including a setting value the list does not offer.
void tst_SqlOptions::unchangedOptionsComeBack()
{
    QFETCH(QString, libList);
    QFETCH(QString, returned);
    QFETCH(QString, stored);
    ExplainOptions options;
    options.LibList = libList;
    options.Commit = QStringLiteral("2");
    options.Alwcpydta = QStringLiteral("1");
    options.AlwBlk = QStringLiteral("2");
    options.SqlNaming = QStringLiteral("1");
    options.RowLimit = 120;
    options.Parallel = QStringLiteral("*NBRTASKS");
    options.Tasks = QStringLiteral("4");
    options.Estimate = false;
    options.IdxInfo = false;
    options.SyntaxColor = false;
    options.force = stored;
    options.udf = QStringLiteral("30");
    QString error;
    const ExplainOptions back = SqlOptionsModel::load(options, true).applied(options, true, &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QCOMPARE(back.LibList, returned);
    QCOMPARE(back.force, stored);
    QCOMPARE(back.udf, QStringLiteral("30"));
    QCOMPARE(back.Commit, options.Commit);
    QCOMPARE(back.Alwcpydta, options.Alwcpydta);
    QCOMPARE(back.AlwBlk, options.AlwBlk);
    QCOMPARE(back.SqlNaming, options.SqlNaming);
    QCOMPARE(back.RowLimit, options.RowLimit);
    QCOMPARE(back.Parallel, options.Parallel);
    QCOMPARE(back.Tasks, options.Tasks);
    QCOMPARE(back.Estimate, false);
    QCOMPARE(back.IdxInfo, false);
    QCOMPARE(back.SyntaxColor, false);
}

// Traces the plan mapping. Limit with 5 minutes stores Estimate true and QueryLimit "5". Quick
// stores Estimate true and QueryLimit "0". Complete stores Estimate false. load reads these back
// as Limit, Quick and Complete.
void tst_SqlOptions::planChoices()
{
    ExplainOptions options;
    SqlOptionsModel model = SqlOptionsModel::load(options, true);
    QCOMPARE(model.plan, SqlOptionsModel::Plan::Quick);
    model.plan = SqlOptionsModel::Plan::Limit;
    model.minutes = QStringLiteral("5");
    QString error;
    options = model.applied(options, true, &error);
    QCOMPARE(options.Estimate, true);
    QCOMPARE(options.QueryLimit, QStringLiteral("5"));
    model = SqlOptionsModel::load(options, true);
    QCOMPARE(model.plan, SqlOptionsModel::Plan::Limit);
    QCOMPARE(model.minutes, QStringLiteral("5"));
    model.plan = SqlOptionsModel::Plan::Quick;
    options = model.applied(options, true, &error);
    QCOMPARE(options.Estimate, true);
    QCOMPARE(options.QueryLimit, QStringLiteral("0"));
    model.plan = SqlOptionsModel::Plan::Complete;
    options = model.applied(options, true, &error);
    QCOMPARE(options.Estimate, false);
    QCOMPARE(SqlOptionsModel::load(options, true).plan, SqlOptionsModel::Plan::Complete);
}

// addLibrary takes the name and the two system library names and returns message text, or empty
// when the call succeeds. QSYS (after upper-casing "qsys") and the data library are both refused
// as already in the system portion.
void tst_SqlOptions::libraryListRules()
{
    SqlOptionsModel model;
    QCOMPARE(model.addLibrary(QStringLiteral("qsys"), QStringLiteral("YKPGM"), QStringLiteral("YKDATA")),
             QStringLiteral("Library QSYS is already in the system portion of the library list."));
    QCOMPARE(model.addLibrary(QStringLiteral("YKDATA"), QStringLiteral("YKPGM"), QStringLiteral("YKDATA")),
             QStringLiteral("Library YKDATA is already in the system portion of the library list."));
    // A malformed name is refused and leaves the default library list on.
    QVERIFY(!model.addLibrary(QStringLiteral("A B)"), QStringLiteral("YKPGM"), QStringLiteral("YKDATA")).isEmpty());
    QVERIFY(model.defaultLibList);
    QVERIFY(model.addLibrary(QStringLiteral("sample"), QStringLiteral("YKPGM"), QStringLiteral("YKDATA")).isEmpty());
    // Adding "SAMPLE" after "sample" returns no message but adds nothing, so the list keeps one
    // entry.
    QVERIFY(model.addLibrary(QStringLiteral("SAMPLE"), QStringLiteral("YKPGM"), QStringLiteral("YKDATA")).isEmpty());
    QCOMPARE(model.libraries, QStringList{"SAMPLE"});
    QVERIFY(!model.defaultLibList);
    QCOMPARE(model.libList(), QStringLiteral("SAMPLE "));
    model.libraries.clear();
    // An emptied list gives an empty string, not *DEFAULT.
    QCOMPARE(model.libList(), QString());
}

// Each row names the model field given a value that applied must refuse.
void tst_SqlOptions::badValuesApplyNothing_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("value");
    QTest::newRow("row limit") << "rowLimit" << "fifty";
    QTest::newRow("minutes") << "minutes" << "1.5";
    QTest::newRow("tasks") << "tasks" << "x";
    QTest::newRow("placeholder") << "udf" << "integer value";
    QTest::newRow("percentage placeholder") << "optimize" << "*PERCENTAGE integer value";
    QTest::newRow("percentage over 100") << "optimize" << "*PERCENTAGE 250";
    QTest::newRow("no records") << "optimize" << "*MAX_NUMBER_OF_RECORDS_ALLOWED 0";
    QTest::newRow("setting name") << "settingUdt" << "NO SUCH)";
}

// Sets valid changes first, then one bad field, and checks that applied writes nothing.
void tst_SqlOptions::badValuesApplyNothing()
{
    QFETCH(QString, field);
    QFETCH(QString, value);
    ExplainOptions options;
    SqlOptionsModel model = SqlOptionsModel::load(options, true);
    model.idxOpt = false; // applied before the bad value if values were applied one by one
    // Limit with 3 valid minutes would set QueryLimit to "3" if applied, and the final check
    // expects "0".
    model.plan = SqlOptionsModel::Plan::Limit;
    model.minutes = QStringLiteral("3");
    model.parallelism = QStringLiteral("*NBRTASKS");
    if (field == QLatin1String("rowLimit"))
        model.rowLimit = value;
    else if (field == QLatin1String("minutes"))
        model.minutes = value;
    else if (field == QLatin1String("tasks"))
        model.tasks = value;
    else if (field == QLatin1String("udf"))
        model.settings[8] = value;
    else if (field == QLatin1String("optimize"))
        model.settings[4] = value;
    else {
        model.settingUdt = value;
        model.valueUdt = QStringLiteral("*YES");
    }
    QString error;
    const ExplainOptions result = model.applied(options, true, &error);
    QVERIFY(!error.isEmpty());
    // IdxInfo still true shows the idxOpt change was not applied either.
    QCOMPARE(result.IdxInfo, true);
    QCOMPARE(result.QueryLimit, QStringLiteral("0"));
}

// Rows give an index into settingValues(), the text typed, and the value applied must store.
void tst_SqlOptions::numbersForIntegerSettings_data()
{
    QTest::addColumn<int>("setting"); // index in settingValues() order
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("stored");
    QTest::newRow("query time limit") << 7 << "600" << "600";
    // Blanks around a number are trimmed. The percentage keyword is upper-cased and its blanks
    // collapse to one.
    QTest::newRow("udf time out") << 8 << " 45 " << "45";
    QTest::newRow("percentage") << 4 << "*PERCENTAGE 25" << "*PERCENTAGE 25";
    QTest::newRow("percentage typed in lower case") << 4 << "*percentage   7" << "*PERCENTAGE 7";
    QTest::newRow("number of records") << 4 << "*MAX_NUMBER_OF_RECORDS_ALLOWED 100000"
                                       << "*MAX_NUMBER_OF_RECORDS_ALLOWED 100000";
    QTest::newRow("list item") << 3 << "*YES" << "*YES";
    // The last three rows are ignored without an error message: the setting keeps *DEFAULT.
    QTest::newRow("no item, not stored: unchanged") << 1 << "LATER" << "*DEFAULT";
    QTest::newRow("number where the list takes none: unchanged") << 2 << "5" << "*DEFAULT";
    QTest::newRow("percentage without a number: unchanged") << 4 << "*PERCENTAGE x" << "*DEFAULT";
}

// Applies one typed setting and checks the stored value, then checks that a second load and apply
// keeps it.
void tst_SqlOptions::numbersForIntegerSettings()
{
    QFETCH(int, setting);
    QFETCH(QString, typed);
    QFETCH(QString, stored);
    ExplainOptions options;
    SqlOptionsModel model = SqlOptionsModel::load(options, true);
    model.settings[setting] = typed;
    QString error;
    const ExplainOptions result = model.applied(options, true, &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QCOMPARE(result.settingValues().at(setting).second, stored);
    // A stored value comes back as it is.
    QCOMPARE(SqlOptionsModel::load(result, true).applied(result, true, &error).settingValues().at(setting).second, stored);
}

// At V04R03M00 the Parallelism page shows and the per-setting pages stay hidden. At V05R01M00
// Parallelism is hidden, and a page per setting plus "User defined" appears.
void tst_SqlOptions::pagesFollowTheHostLevel()
{
    ExplainOptions options;
    QTextEdit text;
    TSqlOptForm old({&options, &text, QStringLiteral("V04R03M00"), QStringLiteral("YKPGM"), QStringLiteral("YKDATA")});
    QCOMPARE(shownPages(old), (QStringList{"Query plan", "Library list", "Record processing", "Statement options",
                                           "Parallelism", "Font"}));
    TSqlOptForm newer({&options, &text, QStringLiteral("V05R01M00"), QStringLiteral("YKPGM"), QStringLiteral("YKDATA")});
    QCOMPARE(shownPages(newer),
             (QStringList{"Query plan", "Library list", "Record processing", "Statement options", "Font",
                          "APPLY_REMOTE", "ASYNC_JOB_USAGE", "FORCE_JOIN_ORDER", "MESSAGES_DEBUG",
                          "OPTIMIZE_STATISTIC_LIMITATION", "PARALLEL_DEGREE", "PARAMETER_MARKER_CONVERSION",
                          "UDF_TIME_OUT", "User defined"}));
    QCOMPARE(newer.pages->currentIndex(), 0);
}

// Edits made in the form stay in the form until Apply or OK succeeds; a refused value keeps every
// option as it was.
void tst_SqlOptions::dialogAppliesOnlyOnApplyOrOk()
{
    ExplainOptions options;
    options.force = QStringLiteral("*DIST");
    QTextEdit text;
    TSqlOptForm form({&options, &text, current, QStringLiteral("YKPGM"), QStringLiteral("YKDATA")});
    // The stored *DIST shows in the FORCE_JOIN_ORDER list even though that list does not offer it.
    QCOMPARE(form.settingLists.at(2)->currentText(), QStringLiteral("*DIST"));
    // Minutes can be edited only after the time-limit plan is chosen.
    QVERIFY(!form.minutes->isEnabled());
    form.limit->click();
    QVERIFY(form.minutes->isEnabled());
    form.minutes->setText(QStringLiteral("5"));
    form.NewLib->setEditText(QStringLiteral("SAMPLE"));
    // Adding a library unticks the default library list.
    form.AddClick();
    QVERIFY(!form.DftLibList->isChecked());
    form.NewLib->setEditText(QStringLiteral("QGPL"));
    form.AddClick();
    form.LibList->setCurrentRow(1);
    // Moves QGPL, at row 1, up one row, giving "QGPL SAMPLE " below.
    form.MoveClick(-1);
    form.findChild<QComboBox *>(QStringLiteral("MESSAGES_DEBUG"))->setCurrentText(QStringLiteral("*YES"));
    QCOMPARE(options.QueryLimit, QStringLiteral("0"));
    form.RowLimit->setText(QStringLiteral("many"));
    // "many" as the row limit makes OK show one box and stay open; the library list is still
    // *DEFAULT.
    form.OkClick();
    QCOMPARE(m_boxes.size(), 1);
    QCOMPARE(form.result(), int(QDialog::Rejected));
    QCOMPARE(options.LibList, QStringLiteral("*DEFAULT"));
    form.RowLimit->setText(QStringLiteral("75"));
    // With a valid row limit, Apply writes the minutes, the reordered list, the MESSAGES_DEBUG
    // choice and 75. It leaves the unoffered *DIST as it was.
    QVERIFY(form.Apply());
    QCOMPARE(options.QueryLimit, QStringLiteral("5"));
    QCOMPARE(options.LibList, QStringLiteral("QGPL SAMPLE "));
    QCOMPARE(options.messages, QStringLiteral("*YES"));
    QCOMPARE(options.force, QStringLiteral("*DIST"));
    QCOMPARE(options.RowLimit, 75);
}

// The chosen font reaches the text widget as soon as the font dialog is accepted. The check covers
// the widget font, the existing text's character format and the label, and the cursor must keep
// its position.
void tst_SqlOptions::fontTakesEffectAtOnce()
{
    ExplainOptions options;
    QTextEdit text;
    text.setPlainText(QStringLiteral("SELECT 1"));
    QTextCursor cursor(text.document());
    cursor.setPosition(3);
    text.setTextCursor(cursor);
    TSqlOptForm form({&options, &text, current, QStringLiteral("YKPGM"), QStringLiteral("YKDATA")});
    QFont chosen(QStringLiteral("Courier New"), 15);
    // Answers the font dialog with a 15-point font and accepts it; any other dialog is rejected.
    m_dialogs = [&chosen](QDialog *dialog) {
        auto *fonts = qobject_cast<QFontDialog *>(dialog);
        if (!fonts)
            return int(QDialog::Rejected);
        fonts->setCurrentFont(chosen);
        // Accepts through the QDialog base class.
        static_cast<QDialog *>(fonts)->accept();
        return fonts->result();
    };
    form.SetFontClick();
    QCOMPARE(text.font().pointSize(), 15);
    QCOMPARE(form.SqlTextFont->text(), text.font().family());
    // The first fragment's format has 15 points as well, so text already typed is restyled, not
    // just new text.
    QCOMPARE(text.document()->firstBlock().begin().fragment().charFormat().fontPointSize(), 15.0);
    QCOMPARE(text.textCursor().position(), 3);
}

// The Help button and F1 must both open the help file at the "sql-options" anchor.
void tst_SqlOptions::helpOpensTheDialogsTopic()
{
    QTemporaryDir dir;
    const QString help = dir.filePath(QStringLiteral("ykdbhelp.html"));
    QFile file(help);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    // An empty help file in a temporary directory is enough, since the opener below only records
    // URLs.
    Application::setHelpFile(help);
    QList<QUrl> opened;
    HelpFile::setOpener([&opened](const QUrl &url) {
        opened << url;
        return true;
    });
    ExplainOptions options;
    QTextEdit text;
    TSqlOptForm form({&options, &text, current, QStringLiteral("YKPGM"), QStringLiteral("YKDATA")});
    auto *button = form.findChild<QPushButton *>(QStringLiteral("HelpButton"));
    QVERIFY(button && button->isEnabled());
    button->click();
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QTest::keyClick(&form, Qt::Key_F1);
    // The opener is reset before the comparisons, so a failing check does not leave it installed.
    HelpFile::setOpener({});
    QCOMPARE(opened.size(), 2);
    QCOMPARE(opened.first().toLocalFile(), help);
    QCOMPARE(opened.first().fragment(), QStringLiteral("sql-options"));
    QCOMPARE(opened.last(), opened.first());
    QVERIFY(m_boxes.isEmpty());
    // The topic is in the help the program installs.
    QFile installed(QStringLiteral(HELPFILE));
    QVERIFY(installed.open(QIODevice::ReadOnly));
    QVERIFY(installed.readAll().contains("id=\"sql-options\""));
}

// QTEST_MAIN creates the application object the widgets, key clicks and exposed-window wait need.
QTEST_MAIN(tst_SqlOptions)
#include "tst_SqlOptions.moc"
